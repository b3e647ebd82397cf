#include "plateforme/processus_enfant.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

#include "lib/texte_erreur.hpp"
#include "plateforme/processus_memoire.hpp"

extern char** environ;

namespace plateforme {

namespace {

using namespace asio::experimental::awaitable_operators;

// A started program until it is reaped: killed with its group and reaped at once if abandoned.
class Enfant {
public:
    explicit Enfant(pid_t pid) : pid_(pid) {}
    ~Enfant() {
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGKILL);
        int statut = 0;
        while (::waitpid(pid_, &statut, 0) < 0 && errno == EINTR) {}
    }
    Enfant(const Enfant&) = delete;
    Enfant& operator=(const Enfant&) = delete;

    pid_t pid() const { return pid_; }
    void tuer_groupe() const { ::kill(-pid_, SIGKILL); }
    // Its status; called once its pidfd says it ended, so the wait is immediate.
    Resultat<int> recolter() {
        int statut = 0;
        pid_t r;
        do {
            r = ::waitpid(pid_, &statut, 0);
        } while (r < 0 && errno == EINTR);
        if (r < 0) return echec(texte_errno(errno));
        pid_ = -1;
        return statut;
    }

private:
    pid_t pid_;
};

struct Tubes {
    int lecture = -1;
    int ecriture = -1;
    ~Tubes() {
        if (lecture >= 0) ::close(lecture);
        if (ecriture >= 0) ::close(ecriture);
    }
    Resultat<void> ouvrir() {
        int fd[2];
        if (::pipe2(fd, O_CLOEXEC) != 0) return echec(texte_errno(errno));
        lecture = fd[0];
        ecriture = fd[1];
        return {};
    }
    int prendre_lecture() { return std::exchange(lecture, -1); }
};

Resultat<pid_t> lancer(const OptionsProcessus& options, int sortie, int erreurs) {
    const int vide = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (vide < 0) return echec(texte_errno(errno));
    std::string programme = options.executable.string();
    std::vector<std::string> textes = options.arguments;
    std::vector<char*> argv{programme.data()};
    for (auto& a : textes) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, vide, 0);
    posix_spawn_file_actions_adddup2(&actions, sortie, 1);
    posix_spawn_file_actions_adddup2(&actions, erreurs, 2);
    posix_spawnattr_t attributs;
    posix_spawnattr_init(&attributs);
    sigset_t aucun;
    sigemptyset(&aucun);
    posix_spawnattr_setsigmask(&attributs, &aucun);
    // Signals this process ignores (SIGPIPE…) are the program's own business again.
    sigset_t par_defaut;
    sigemptyset(&par_defaut);
    for (int s : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&par_defaut, s);
    posix_spawnattr_setsigdefault(&attributs, &par_defaut);
    posix_spawnattr_setpgroup(&attributs, 0);
    posix_spawnattr_setflags(&attributs, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    pid_t pid = 0;
    const int erreur = posix_spawn(&pid, programme.c_str(), &actions, &attributs, argv.data(), environ);
    posix_spawnattr_destroy(&attributs);
    posix_spawn_file_actions_destroy(&actions);
    ::close(vide);
    if (erreur != 0) return echec(texte_errno(erreur));
    return pid;
}

// Reads `flux` to its end, keeping at most `limite` bytes in `texte`; hands complete lines to `sur_ligne`.
asio::awaitable<void> lire_flux(asio::posix::stream_descriptor& flux, std::string& texte, std::size_t limite,
                                const std::function<void(std::string_view)>& sur_ligne) {
    std::array<char, 4096> tampon;
    std::string ligne;
    for (;;) {
        auto lecture = flux.async_read_some(asio::buffer(tampon), asio::as_tuple(asio::use_awaitable));
        auto [erreur, lus] = co_await std::move(lecture);
        const std::string_view morceau(tampon.data(), lus);
        if (texte.size() < limite) texte.append(morceau.substr(0, limite - texte.size()));
        if (sur_ligne) {
            for (const char c : morceau) {
                if (c == '\n') {
                    if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
                    sur_ligne(ligne);
                    ligne.clear();
                } else if (ligne.size() < limite) {
                    ligne += c;
                }
            }
        }
        if (erreur) break;
    }
    if (sur_ligne && !ligne.empty()) sur_ligne(ligne);
}

asio::awaitable<void> attendre_fin(asio::posix::stream_descriptor& pidfd) {
    auto attente = pidfd.async_wait(asio::posix::stream_descriptor::wait_read, asio::as_tuple(asio::use_awaitable));
    co_await std::move(attente);
}

asio::awaitable<void> attendre_delai(asio::steady_timer& minuterie) {
    auto attente = minuterie.async_wait(asio::as_tuple(asio::use_awaitable));
    co_await std::move(attente);
}

}  // namespace

asio::awaitable<Resultat<FinProcessus>> executer_processus(OptionsProcessus options) {
    Tubes tube_sortie, tube_erreurs;
    if (auto ouvert = tube_sortie.ouvrir(); !ouvert) co_return echec(std::move(ouvert.error()));
    if (auto ouvert = tube_erreurs.ouvrir(); !ouvert) co_return echec(std::move(ouvert.error()));
    auto lance = lancer(options, tube_sortie.ecriture, tube_erreurs.ecriture);
    if (!lance) co_return echec(std::move(lance.error()));
    Enfant enfant(*lance);
    ::close(std::exchange(tube_sortie.ecriture, -1));
    ::close(std::exchange(tube_erreurs.ecriture, -1));

    auto pidfd = ouvrir_pidfd(enfant.pid());
    if (!pidfd) co_return echec(std::move(pidfd.error()));
    const auto executeur = co_await asio::this_coro::executor;
    asio::posix::stream_descriptor sortie(executeur, tube_sortie.prendre_lecture());
    asio::posix::stream_descriptor erreurs(executeur, tube_erreurs.prendre_lecture());
    asio::posix::stream_descriptor fin(executeur, *pidfd);
    asio::steady_timer minuterie(executeur, options.delai_max);

    FinProcessus resultat;
    const std::function<void(std::string_view)> sans_lignes;
    // The streams reach their end when the whole group has closed them, which may come after the program
    // itself ended: both ends are awaited, within the bound.
    auto course = (lire_flux(sortie, resultat.sortie, options.taille_max_sortie, options.sur_ligne_sortie) &&
                   lire_flux(erreurs, resultat.erreurs, options.taille_max_sortie, sans_lignes) && attendre_fin(fin)) ||
                  attendre_delai(minuterie);
    const auto gagnant = co_await std::move(course);
    if (gagnant.index() == 1) {
        resultat.delai_depasse = true;
        enfant.tuer_groupe();
        auto mort = attendre_fin(fin);
        co_await std::move(mort);
    } else {
        // Whatever the program left running in its group goes with it.
        enfant.tuer_groupe();
    }
    auto statut = enfant.recolter();
    if (!statut) co_return echec(std::move(statut.error()));
    if (WIFEXITED(*statut)) resultat.code = WEXITSTATUS(*statut);
    else if (WIFSIGNALED(*statut)) resultat.signal = WTERMSIG(*statut);
    co_return resultat;
}

}  // namespace plateforme
