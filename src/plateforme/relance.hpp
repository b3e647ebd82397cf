#pragma once
// Running this program again in place of itself: the same process (same id, parent, session bus,
// display and keyring session) takes up a fresh image of the executable. Whatever started the program
// (a desktop session, the no-display launcher whose keyring and display end with their child, a test
// driver) never sees it end, so the restarted program reaches the same services as before.

#include <filesystem>
#include <string>
#include <vector>

#include "lib/resultat.hpp"

namespace plateforme {

// The running executable's path (without the " (deleted)" of a file replaced since it started).
Resultat<std::filesystem::path> executable_courant();

// Checks that `executable` can be run again by this user; the error is the system's text.
Resultat<void> verifier_relance(const std::filesystem::path& executable);

// Replaces this process by a new run of `executable` with these arguments (program path excluded) and
// this environment ("NAME=value"). Every descriptor but the standard three is closed on the way, so
// the new run finds its ports and files free; the signal mask starts empty. Answers only on failure,
// with the system's text, leaving this process as it was.
Resultat<void> relancer_en_place(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& environnement);

// This process's environment, "NAME=value" each.
std::vector<std::string> environnement_courant();

}  // namespace plateforme
