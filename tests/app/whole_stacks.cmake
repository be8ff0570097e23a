# Read by CTest after the cases of app_tests are listed: the cases that open GTK's real file
# chooser record whole allocation stacks under the sanitizers. GTK and the libraries below it are
# built without frame pointers, so the fast stack walk stops inside them and would leave the leak
# suppressions (tools/sanitize/lsan.supp) no function of theirs to match. Outside the sanitizer
# build the option reaches nobody.
set_tests_properties(NativeFileDialog.EscapeCancelsTheRealChooser NativeFileDialog.TheChooserStandsForItsOwnerWindow
  PROPERTIES ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0")
