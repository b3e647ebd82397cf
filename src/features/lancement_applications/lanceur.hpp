#pragma once
// Starts an application of the list, alone or for a widget's capture, and remembers which process it
// started so that the capture can be bound to that program's window. Only an entry that this process
// listed can be started: a path the page makes up is refused, so the page cannot run arbitrary programs.

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/lancement_applications/applications.hpp"
#include "lib/horloge.hpp"
#include "lib/resultat.hpp"

namespace lancement_applications {

// Adds the listed entries to those that may be started.
void autoriser_applications(const std::vector<ApplicationWindows>& liste);

// Starts the desktop entry (its Exec, field codes handled, no shell) and answers the process started; the
// launch's age is counted by `horloge`. Errors: "Impossible de lancer '{}' : application absente de la
// liste", "Impossible de lancer '{}' : {}" with the system's reason.
Resultat<pid_t> lancer(const std::string& chemin, std::shared_ptr<Horloge> horloge);

struct Lancement {
    pid_t pid = 0;
    std::shared_ptr<Horloge> horloge;  // the launch's, which its age reads
    Horloge::time_point instant;
};

// The last launch not yet taken, when it is younger than `age_max`; taken by this call.
std::optional<Lancement> prendre_dernier_lancement(std::chrono::seconds age_max = std::chrono::seconds(60));

}  // namespace lancement_applications
