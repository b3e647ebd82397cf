#include "aides/jeu_factice.hpp"

#include <cctype>
#include <csignal>
#include <unistd.h>
#include <gtest/gtest.h>

namespace aides {

namespace {
int numero_jeu = 0;
}

std::filesystem::path JeuFactice::chemin() const {
    return dossier() / (nom_ + ".exe");
}

std::string JeuFactice::nom_processus() const {
    std::string nom = nom_ + ".exe";
    for (auto& c : nom) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return nom;
}

JeuFactice::JeuFactice(OptionsJeu options)
    : nom_("Jeu" + std::to_string(::getpid()) + "_" + std::to_string(++numero_jeu)),
      dossier_(std::make_unique<DossierTemporaire>()) {
    std::vector<std::string> arguments;
    if (options.wine) {
        // Wine's loader is the process's executable; the program is only the image it maps.
        const auto chargeur = dossier() / "wine64-preloader";
        std::filesystem::copy_file(QIV_JEU_FACTICE, chargeur);
        arguments = {chargeur.string(), "--wine", dossier().string(), "--nom", nom_};
    } else {
        std::filesystem::copy_file(QIV_JEU_FACTICE, chemin());
        arguments = {chemin().string()};
    }
    if (options.periode.count() > 0) {
        arguments.insert(arguments.end(), {"--periode", std::to_string(options.periode.count())});
    }
    processus_ = std::make_unique<Processus>(arguments);
    const bool pret = attendre_que([&] { return processus_->sortie().find('\n') != std::string::npos; },
                                   std::chrono::seconds(10));
    if (!pret) throw std::runtime_error("le jeu factice n'a rien écrit : " + processus_->erreurs());
    disposition_ = Json::parse(processus_->sortie());
}

void JeuFactice::quitter() {
    processus_->signaler(SIGTERM);
    EXPECT_TRUE(processus_->attendre(std::chrono::seconds(10)).has_value());
}

}  // namespace aides
