#pragma once
// The text of an operating-system error, the same whatever the process's locale: GTK adopts the user's
// locale at start, and the C library then words "No such file or directory" in the user's language in
// the middle of the program's own French texts and of the log lines a streamer shares when asking for help.

#include <string>
#include <system_error>

#include <boost/system/error_code.hpp>

// The C library's text for an errno value, under the "C" locale.
std::string texte_errno(int code);

// An error code's text: the "C" locale's for the system's errno values, the category's own otherwise
// (those of Asio, Beast or curl are fixed texts).
std::string texte_erreur(const std::error_code& erreur);
std::string texte_erreur(const boost::system::error_code& erreur);
