#include "plateforme/instances.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <cerrno>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "lib/identite.hpp"
#include "plateforme/dossiers.hpp"

namespace plateforme {
namespace fs = std::filesystem;

namespace {

std::vector<std::string> lire_environnement(const fs::path& fichier) {
    std::ifstream flux(fichier, std::ios::binary);
    std::vector<std::string> variables;
    std::string variable;
    while (std::getline(flux, variable, '\0')) variables.push_back(variable);
    return variables;
}

std::optional<std::string_view> valeur(std::span<const std::string> environnement, std::string_view nom) {
    for (const auto& v : environnement) {
        if (v.size() > nom.size() && v.starts_with(nom) && v[nom.size()] == '=') {
            return std::string_view(v).substr(nom.size() + 1);
        }
    }
    return std::nullopt;
}

// "/a/b/", "/a/b/." and "/a/c/../b" all name "/a/b".
fs::path normaliser(const fs::path& chemin) {
    fs::path normal = chemin.lexically_normal();
    if (!normal.has_filename() && normal != normal.root_path()) normal = normal.parent_path();
    return normal;
}

}  // namespace

fs::path dossier_local_depuis_environnement(std::span<const std::string> environnement) {
    fs::path base = ".";
    if (auto xdg = valeur(environnement, "XDG_STATE_HOME"); xdg && xdg->starts_with('/')) {
        base = *xdg;
    } else if (auto home = valeur(environnement, "HOME"); home && !home->empty()) {
        base = fs::path(*home) / ".local/state";
    }
    return base / identifiant_app;
}

std::vector<ProcessusVu> lister_processus(const fs::path& racine) {
    std::vector<ProcessusVu> processus;
    std::error_code erreur;
    for (const auto& entree : fs::directory_iterator(racine, erreur)) {
        const std::string nom = entree.path().filename().string();
        if (nom.empty() || !std::ranges::all_of(nom, [](char c) { return c >= '0' && c <= '9'; })) continue;
        struct stat infos {};
        if (::stat(entree.path().c_str(), &infos) != 0) continue;
        std::error_code e;
        std::string executable = fs::read_symlink(entree.path() / "exe", e).string();
        if (e) continue;  // a kernel thread, or a process of another user
        constexpr std::string_view supprime = " (deleted)";
        if (executable.ends_with(supprime)) executable.resize(executable.size() - supprime.size());
        pid_t pid = 0;
        if (std::from_chars(nom.data(), nom.data() + nom.size(), pid).ec != std::errc{}) continue;
        ProcessusVu vu{pid, infos.st_uid, std::move(executable), std::nullopt};
        const auto environnement = lire_environnement(entree.path() / "environ");
        if (!environnement.empty()) {
            // A relative "." folder means the one of its working folder.
            fs::path dossier = dossier_local_depuis_environnement(environnement);
            if (dossier.is_relative()) dossier = fs::read_symlink(entree.path() / "cwd", e) / dossier;
            vu.dossier_local = normaliser(dossier);
        }
        processus.push_back(std::move(vu));
    }
    std::ranges::sort(processus, {}, &ProcessusVu::pid);
    return processus;
}

std::vector<pid_t> autres_instances(std::span<const ProcessusVu> processus, pid_t moi, uid_t uid,
                                    std::string_view nom_executable, const fs::path& dossier_local) {
    std::vector<pid_t> pids;
    for (const auto& p : processus) {
        if (p.pid == moi || p.uid != uid) continue;
        if (fs::path(p.executable).filename() != nom_executable) continue;
        if (!p.dossier_local || normaliser(*p.dossier_local) != normaliser(dossier_local)) continue;
        pids.push_back(p.pid);
    }
    return pids;
}

std::vector<pid_t> autres_instances_de_ce_programme() {
    fs::path dossier = dossier_programme_local();
    if (dossier.is_relative()) dossier = fs::current_path() / dossier;
    return autres_instances(lister_processus(), ::getpid(), ::getuid(), nom_executable, dossier);
}

void terminer_processus(pid_t pid) {
    // Opened before the signal: the descriptor names this process, never another that took its number.
    const int descripteur = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (descripteur < 0) {
        if (errno != ESRCH) ::kill(pid, SIGKILL);
        return;
    }
    if (::syscall(SYS_pidfd_send_signal, descripteur, SIGKILL, nullptr, 0) == 0) {
        // Readable once the process has ended: its end is awaited, a second at most.
        pollfd fin{descripteur, POLLIN, 0};
        while (::poll(&fin, 1, 1000) < 0 && errno == EINTR) {
        }
    }
    ::close(descripteur);
}

}  // namespace plateforme
