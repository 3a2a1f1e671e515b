// Preloaded into the sanitizer build's window runs. LeakSanitizer looks for leaks at exit, after
// the GL driver has unloaded its modules; their leaks would then show as "<unknown module>" and
// could not be told from ours. With every module kept mapped, lsan.supp can name them.
extern "C" int dlclose(void*) { return 0; }
