#pragma once
// Records the JSON record reader wrote, passed on to the page as they were read: their shape is their
// schema's.
//
//   contrat::ListeLue<Follower> data{std::move(page->entrees)};

#include "lib/contrat/forme.hpp"
#include "lib/json.hpp"

namespace contrat {

template <const lecture_json::Schema& S>
struct Lu {
    Json valeur;
};

template <const lecture_json::Schema& S>
struct ListeLue {
    Json valeurs;  // an array
};

template <class T>
struct AuMoins {
    Json valeur;  // an object
};

}  // namespace contrat
