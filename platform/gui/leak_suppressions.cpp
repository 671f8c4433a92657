// Built into every program that uses the windows when AddressSanitizer is on: fontconfig keeps
// the font data that FLTK's text drawing loads until the process ends, which LeakSanitizer
// would report as a leak of the program.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
