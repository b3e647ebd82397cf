// Asio's own compiled code, built once here instead of inline in every unit that includes it: the build
// defines BOOST_ASIO_SEPARATE_COMPILATION for every unit that links the core (target qiv_asio).
#include <boost/asio/impl/src.hpp>
#include <boost/asio/ssl/impl/src.hpp>
