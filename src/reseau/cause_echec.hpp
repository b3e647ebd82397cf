#pragma once
// A request that got no answer, told in one sentence a streamer understands instead of the HTTP client's
// own words: the name that could not be resolved, the connection refused, the address out of reach, the
// time-out, the secure connection that failed, the answer larger than the request allowed. The sentence
// names the host and port only, never the path or the query (which may carry a code or a token). Other failures keep the client's description.

#include <string>
#include <string_view>

#include "reseau/client_http.hpp"

namespace reseau {

// `adresse`: the address the request was sent to.
std::string cause_echec(const ErreurHttp& erreur, std::string_view adresse);

}  // namespace reseau
