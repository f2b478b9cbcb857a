// The handler std::terminate calls by default, replaced in the runtime by a plain abort.
//
// The C++ library's own handler writes the type name of the escaping exception to standard
// error, which a GUI program does not have, and brings the C++ name demangler (about 45 KB)
// into the program to do it.  The runtime never lets an exception reach std::terminate on
// purpose (window procedures, callbacks and the run are guarded), so nothing is lost.
#include <cstdlib>
#include <exception>

#if defined(__GLIBCXX__)
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
#endif
