#include "plateforme/relance.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "lib/texte_erreur.hpp"

extern char** environ;

namespace plateforme {

Resultat<std::filesystem::path> executable_courant() {
    std::error_code ec;
    auto chemin = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec) return echec(texte_erreur(ec));
    constexpr std::string_view supprime = " (deleted)";
    if (chemin.ends_with(supprime)) chemin.resize(chemin.size() - supprime.size());
    return std::filesystem::path(chemin);
}

Resultat<void> verifier_relance(const std::filesystem::path& executable) {
    if (::access(executable.c_str(), X_OK) != 0) return echec(texte_errno(errno));
    return {};
}

std::vector<std::string> environnement_courant() {
    std::vector<std::string> variables;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) variables.emplace_back(*e);
    return variables;
}

Resultat<void> relancer_en_place(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& environnement) {
    if (auto possible = verifier_relance(executable); !possible) return possible;
    std::string programme = executable.string();
    std::vector<std::string> copies(arguments.begin(), arguments.end());
    std::vector<std::string> variables(environnement.begin(), environnement.end());
    std::vector<char*> argv{programme.data()};
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);

    // The listening sockets, the log, the display and bus connections: none may pass to the new run
    // (it would find its own port taken). Marked close-on-exec only, so a failed exec loses nothing.
    if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        for (int fd = 3; fd < ::sysconf(_SC_OPEN_MAX); ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    // A fresh start: no blocked signal, and no signal left ignored by this run.
    std::vector<int> ignores;
    for (int numero = 1; numero < NSIG; ++numero) {
        struct sigaction action {};
        if (::sigaction(numero, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) {
            ignores.push_back(numero);
            ::signal(numero, SIG_DFL);
        }
    }
    sigset_t aucun;
    sigemptyset(&aucun);
    sigset_t avant;
    ::pthread_sigmask(SIG_SETMASK, &aucun, &avant);
    ::execve(programme.c_str(), argv.data(), envp.data());
    const int erreur = errno;
    for (const int numero : ignores) ::signal(numero, SIG_IGN);
    ::pthread_sigmask(SIG_SETMASK, &avant, nullptr);
    return echec(texte_errno(erreur));
}

}  // namespace plateforme
