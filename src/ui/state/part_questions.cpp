/*
 * Holds one process-wide implementation and hands it out by reference, with a shared default
 * object as fallback. Installing again destroys the earlier object, so keep no returned reference
 * across an install.
 */
#include "ui/state/part_questions.h"

#include "ui/state/missing_service.h"

namespace cad::ui {

namespace {

std::unique_ptr<PartQuestions>& installed() {
    static std::unique_ptr<PartQuestions> questions;
    return questions;
}

}  // namespace

void install_part_questions(std::unique_ptr<PartQuestions> questions) { installed() = std::move(questions); }

PartQuestions& part_questions() {
    if (installed()) return *installed();
    missing_service("the part wing's questions (the open feature page, the feature tree)");
    static PartQuestions none;
    return none;
}

}  // namespace cad::ui
