// The companion of the fake client variant that needs one: found only relative to the working
// directory (the variant's run path is "."), so the client loads only from inside its own folder.
extern "C" __attribute__((visibility("default"))) int fake_dependency_answer() { return 42; }
