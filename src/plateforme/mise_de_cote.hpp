#pragma once
// What the program cannot read is never deleted or written over: the file is moved aside, in its own
// folder, under a name that says why and when ("qiv-config.dat.illisible-20260314-102205"), and kept.
// Private folders: what the program creates for the streamer's files is theirs alone.

#include <filesystem>
#include <string_view>

#include "lib/resultat.hpp"

namespace plateforme {

// Renames `fichier` to "<name>.<motif>-<local date and time>" beside it (with "-2", "-3"… when that name
// is taken: a file is never replaced) and answers the new path. The error is the system's text.
Resultat<std::filesystem::path> mettre_de_cote(const std::filesystem::path& fichier, std::string_view motif = "illisible");

// Creates the folder and its missing parents with mode 0700, and takes the group's and others' rights
// off the folder itself when it exists with them (a symbolic link is left as it is: its target is the
// user's own choice). The error is the system's text.
Resultat<void> creer_dossier_prive(const std::filesystem::path& dossier);

}  // namespace plateforme
