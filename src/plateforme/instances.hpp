#pragma once
// Finding and ending older instances of this program. An instance is a process of the same user whose
// executable file is named like ours and whose per-user local data folder is ours: other programs, other
// users' processes and instances working on other data folders are never touched.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

namespace plateforme {

struct ProcessusVu {
    pid_t pid = 0;
    uid_t uid = 0;
    std::string executable;  // the path of its executable, without the " (deleted)" of a replaced file
    std::optional<std::filesystem::path> dossier_local;  // its program folder, from its environment
};

// Every process under `racine` ("/proc") that can be read.
std::vector<ProcessusVu> lister_processus(const std::filesystem::path& racine = "/proc");

// The PIDs, in listing order, of `processus` that are instances of `nom_executable` run by `uid` on
// `dossier_local`, other than `moi`.
std::vector<pid_t> autres_instances(std::span<const ProcessusVu> processus, pid_t moi, uid_t uid,
                                    std::string_view nom_executable, const std::filesystem::path& dossier_local);

// The same for this process, from the live process list.
std::vector<pid_t> autres_instances_de_ce_programme();

// The program folder a process environment points to (XDG_STATE_HOME, else HOME/.local/state, else ".").
std::filesystem::path dossier_local_depuis_environnement(std::span<const std::string> environnement);

// Sends SIGKILL and waits for the process's end (a second at most).
void terminer_processus(pid_t pid);

}  // namespace plateforme
