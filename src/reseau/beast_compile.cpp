// Beast's own compiled code, built once here instead of inline in every unit that includes it: the build
// defines BOOST_BEAST_SEPARATE_COMPILATION for every unit that links the core (target qiv_asio).
#include <boost/beast/src.hpp>
