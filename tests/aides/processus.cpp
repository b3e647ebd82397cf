#include "aides/processus.hpp"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "aides/aides.hpp"
#include "aides/echeance.hpp"

extern char** environ;

namespace aides {

Processus::Processus(std::vector<std::string> arguments, std::vector<std::string> environnement) {
    std::string modele = (std::filesystem::temp_directory_path() / "qiv-processus-XXXXXX").string();
    if (::mkdtemp(modele.data()) == nullptr) throw std::runtime_error("mkdtemp");
    dossier_ = modele;

    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string variable = *e;
        const auto nom = variable.substr(0, variable.find('='));
        bool remplacee = false;
        for (const auto& v : environnement) remplacee = remplacee || v.substr(0, v.find('=')) == nom;
        if (!remplacee) variables.push_back(variable);
    }
    variables.insert(variables.end(), environnement.begin(), environnement.end());

    std::vector<char*> argv, envp;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dossier_ / "sortie").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dossier_ / "erreurs").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int erreur = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (erreur != 0) throw std::runtime_error(std::string("posix_spawn : ") + std::strerror(erreur));
}

Processus::~Processus() {
    if (vivant()) {
        ::kill(pid_, SIGKILL);
        attendre(std::chrono::seconds(5));
    }
    std::error_code ignore;
    std::filesystem::remove_all(dossier_, ignore);
}

std::string Processus::sortie() const { return lire_fichier(dossier_ / "sortie"); }
std::string Processus::erreurs() const { return lire_fichier(dossier_ / "erreurs"); }

std::vector<std::string> Processus::lignes_ecrites() const {
    const std::string texte = sortie();
    std::vector<std::string> lignes;
    for (std::size_t debut = 0, fin; (fin = texte.find('\n', debut)) != std::string::npos; debut = fin + 1)
        lignes.push_back(texte.substr(debut, fin - debut));
    return lignes;
}

std::optional<int> Processus::attendre(std::chrono::milliseconds delai) {
    if (statut_) return statut_;
    // The child's end makes its descriptor readable: that end is awaited, not a guessed time (in slices,
    // so that the deadline counts time under the machine's load).
    Echeance echeance(delai);
    const int descripteur = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (descripteur >= 0) {
        pollfd fin{descripteur, POLLIN, 0};
        while (::poll(&fin, 1, 20) <= 0 && !echeance.depassee()) {
        }
        ::close(descripteur);
    }
    int statut = 0;
    if (::waitpid(pid_, &statut, WNOHANG) == pid_) {
        statut_ = WIFEXITED(statut) ? WEXITSTATUS(statut) : 128 + WTERMSIG(statut);
    }
    return statut_;
}

bool Processus::vivant() { return !attendre(std::chrono::milliseconds(0)).has_value(); }

void Processus::signaler(int signal) {
    if (vivant()) ::kill(pid_, signal);
}

bool attendre_que(const std::function<bool()>& condition, std::chrono::milliseconds delai) {
    Echeance echeance(delai);
    // Looks again soon at first (most states come quickly), then less often (a look may cost a round trip).
    std::chrono::milliseconds pause{1};
    while (!condition()) {
        if (echeance.depassee()) return false;
        std::this_thread::sleep_for(pause);  // sondage : the state shows only from outside
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    return true;
}

double memoire_residente_mio(pid_t pid) {
    std::string statut;
    try {
        statut = lire_fichier("/proc/" + std::to_string(pid) + "/status");
    } catch (...) {
        return 0;
    }
    const auto p = statut.find("VmRSS:");
    if (p == std::string::npos) return 0;
    double kio = 0;
    const auto debut = statut.find_first_not_of(" \t", p + 6);
    std::from_chars(statut.data() + debut, statut.data() + statut.size(), kio);
    return kio / 1024.0;
}

}  // namespace aides
