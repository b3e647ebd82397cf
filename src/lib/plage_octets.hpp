#pragma once
// The one reading of HTTP Range headers, for the page files of the qiv scheme and the overlay server's
// files: the videos seek with byte ranges.

#include <cstddef>
#include <string_view>

namespace plage_octets {

struct Plage {
    std::size_t debut = 0;
    std::size_t fin = 0;  // inclusive
};

// A Range header against a file of `taille` bytes. Only a single "bytes=" range counts; anything else
// is ignored and the whole file is sent. An unsatisfiable range is answered 416.
struct DemandePlage {
    bool presente = false;      // a single "bytes=" range was asked for
    bool satisfiable = false;
    Plage plage;
};
DemandePlage lire_plage(std::string_view entete, std::size_t taille);

}  // namespace plage_octets
