#pragma once
// Failures of an outside service that the page shows, each written to the log once: the same text for the
// same service is not written again until that service has served a request once more. A service out of
// reach, or refusing, is met again at every retry and every card refresh; one line per distinct failure
// is what helps.
//   journal::echec_service(cible, "Twitch", "Erreur Device Code Flow : …");   // "[Twitch] Erreur …"
//   journal::service_joint("Twitch");                                       // the next failure is new
// The texts given must hold no secret: callers pass what the page shows, without reply bodies.

#include <string_view>

namespace journal {

// A warning "[{service}] {texte}" unless this text was already written for this service since it last
// served a request.
void echec_service(std::string_view cible, std::string_view service, std::string_view texte);

// The service served a request (a success): its failures will be written again when they come back.
void service_joint(std::string_view service);

}  // namespace journal
