#pragma once
// Closing the main window: the page's settings are written a moment after each change, so the page is
// told first ("hote:fermeture", no payload), writes what waits and then asks to quit. A page that does
// not answer within `delai_fermeture_page_ms` (a page still starting on a busy machine can take seconds:
// its saves queue behind its start-up reads) is not waited for any longer.

#include <cstddef>

#include "lib/contrat/forme.hpp"

inline constexpr contrat::Evenement<std::nullptr_t> evenement_fermeture_page{"hote:fermeture"};
inline constexpr unsigned delai_fermeture_page_ms = 10000;
