#pragma once
// The outside validators the export tests hand their files to: qpdf's structural check,
// pdffonts (the drafting font embedded), pdftotext, and ezdxf's auditor. Each records a test
// failure when its validator objects.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/process.h"

namespace cad::test {

inline constexpr const char* kPython3 = "/usr/bin/python3";

inline bool have_ezdxf() {
    return std::filesystem::exists(kPython3) && run_process(kPython3, {"-c", "import ezdxf"}).exit_code == 0;
}

// qpdf, pdffonts, pdftotext and python3 with ezdxf are all installed.
inline bool export_validators_installed() {
    for (const char* tool : {"/usr/bin/qpdf", "/usr/bin/pdffonts", "/usr/bin/pdftotext"})
        if (!std::filesystem::exists(tool)) return false;
    return have_ezdxf();
}

// qpdf checks the file clean, without warnings.
inline void expect_clean_pdf(const std::filesystem::path& path) {
    const auto check = run_process("/usr/bin/qpdf", {"--check", path.string()});
    EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
    EXPECT_EQ((check.out + check.err).find("WARNING"), std::string::npos) << check.out << check.err;
}

// qpdf checks the file clean, pdffonts finds the drafting font embedded, and the text pdftotext
// reads from its pages (laid out as printed).
inline std::string checked_pdf_text(const std::filesystem::path& path) {
    expect_clean_pdf(path);
    const auto fonts = run_process("/usr/bin/pdffonts", {path.string()});
    EXPECT_EQ(fonts.exit_code, 0) << fonts.err;
    bool embedded = false;
    std::istringstream rows(fonts.out);
    for (std::string row; std::getline(rows, row);)
        if (row.find("KorvexDraftingSymbols") != std::string::npos) embedded = row.find(" yes ") != std::string::npos;
    EXPECT_TRUE(embedded) << fonts.out;
    const auto text = run_process("/usr/bin/pdftotext", {"-layout", path.string(), "-"});
    EXPECT_EQ(text.exit_code, 0) << text.err;
    return text.out;
}

// ezdxf reads the file and its audit finds nothing to report or fix. Answers the type and
// layer of every model-space entity, one a line.
inline std::string audited_dxf(const std::filesystem::path& path) {
    const auto run = run_process(kPython3, {"-c",
                                            "import sys, ezdxf\n"
                                            "d = ezdxf.readfile(sys.argv[1])\n"
                                            "a = d.audit()\n"
                                            "print(len(a.errors), len(a.fixes))\n"
                                            "for e in d.modelspace(): print(e.dxftype(), e.dxf.layer)\n",
                                            path.string()});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("0 0\n")) << path << "\n" << run.out;
    return run.out;
}

}  // namespace cad::test
