// Linked into the tool in sanitized builds only. The child processes of the
// black-box tests get a bare environment, so the sanitizers' settings are
// compiled in: a report ends the process with status 86, never with the
// tool's own 1, and carries a stack trace.

extern "C" const char* __asan_default_options() {
    return "exitcode=86:detect_leaks=1";
}
extern "C" const char* __ubsan_default_options() {
    return "exitcode=86:print_stacktrace=1";
}
extern "C" const char* __lsan_default_options() {
    return "exitcode=86";
}
