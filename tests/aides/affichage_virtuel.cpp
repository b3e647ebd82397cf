#include "aides/affichage_virtuel.hpp"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "aides/aides.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace aides {

AffichageVirtuel::AffichageVirtuel(std::vector<std::string> options) {
    // Xvfb picks a free number and writes it on its standard output once it accepts clients. Without
    // -noreset it would start afresh whenever its last client leaves: a key held by an xdotool that has
    // ended, or a keymap set by setxkbmap, would be gone before the test looks.
    std::vector<std::string> arguments = {"/usr/bin/Xvfb", "-displayfd", "1", "-noreset", "-screen", "0", "1280x800x24",
                                          "-nolisten", "tcp"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    serveur_ = std::make_unique<Processus>(std::move(arguments));
    if (!attendre_que([&] { return serveur_->sortie().find('\n') != std::string::npos || !serveur_->vivant(); }, 20s) ||
        !serveur_->vivant()) {
        throw std::runtime_error("Xvfb ne démarre pas : " + serveur_->erreurs());
    }
    const auto sortie = serveur_->sortie();
    nom_ = ":" + sortie.substr(0, sortie.find('\n'));
    if (const char* precedent = std::getenv("DISPLAY")) display_precedent_ = precedent;
    ::setenv("DISPLAY", nom_.c_str(), 1);
}

AffichageVirtuel::~AffichageVirtuel() {
    if (display_precedent_) ::setenv("DISPLAY", display_precedent_->c_str(), 1);
    else ::unsetenv("DISPLAY");
    // A clean end removes the server's lock file and socket.
    serveur_->signaler(SIGTERM);
    serveur_->attendre(5s);
}

bool AffichageVirtuel::outil(std::vector<std::string> arguments) const {
    if (!arguments.empty() && arguments.front().find('/') == std::string::npos) arguments.front() = "/usr/bin/" + arguments.front();
    Processus processus(std::move(arguments), {"DISPLAY=" + nom_});
    return processus.attendre(10s) == 0;
}

int fils_nommes(std::string_view nom) {
    int n = 0;
    std::error_code erreur;
    for (const auto& tache : fs::directory_iterator("/proc/self/task", erreur)) {
        try {
            auto comm = lire_fichier(tache.path() / "comm");
            if (!comm.empty() && comm.back() == '\n') comm.pop_back();
            if (comm == nom) ++n;
        } catch (...) {
            // the thread ended while we looked
        }
    }
    return n;
}

}  // namespace aides
