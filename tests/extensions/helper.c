/* A DLL that an extension library needs (depext.c): it gives the library its name. */
__declspec(dllexport) const char* HelperName(void) { return "Helped"; }
