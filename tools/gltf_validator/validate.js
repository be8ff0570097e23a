// Validates one GLB file with the Khronos glTF validator and prints its report's issues as JSON:
// {"errors": n, "warnings": n, "messages": [...]}. Exits 0 when the file has no errors, 1 when it
// has, 2 when it cannot be read.
"use strict";
const fs = require("fs");
const validator = require("gltf-validator");

const file = process.argv[2];
let bytes;
try {
  bytes = new Uint8Array(fs.readFileSync(file));
} catch (e) {
  console.error(`cannot read ${file}: ${e.message}`);
  process.exit(2);
}
validator
  .validateBytes(bytes, { maxIssues: 100 })
  .then((report) => {
    const issues = report.issues;
    const messages = issues.messages.map((m) => `${m.severity} ${m.code} ${m.pointer || ""}: ${m.message}`);
    console.log(JSON.stringify({ errors: issues.numErrors, warnings: issues.numWarnings, messages }));
    process.exit(issues.numErrors === 0 ? 0 : 1);
  })
  .catch((e) => {
    console.error(`validator failed: ${e}`);
    process.exit(2);
  });
