// Anchors the shared library; the exported native entry points live with
// the classes that own them.
extern "C" __attribute__((visibility("default"))) const char* vocalino_library_version() {
    return VOCALINO_VERSION;
}
