// Linked into every test program: shared libraries stay loaded until exit,
// so that the leak checker can still name the GL driver that left a block
// behind, and the suppressions in scripts/lsan.supp can match it.
extern "C" int dlclose(void*)
{
    return 0;
}
