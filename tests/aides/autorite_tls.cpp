#include "aides/autorite_tls.hpp"

#include <stdexcept>

#include "aides/aides.hpp"
#include "aides/processus.hpp"

namespace aides {
namespace {

void openssl(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "/usr/bin/openssl");
    Processus outil(arguments);
    const auto statut = outil.attendre(std::chrono::seconds(30));
    if (statut != 0) throw std::runtime_error("openssl " + arguments.at(1) + " : " + outil.erreurs());
}

AutoriteTls creer(const std::filesystem::path& dossier) {
    const auto chemin = [&](const char* nom) { return (dossier / nom).string(); };
    const std::vector<std::string> cle_ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    std::vector<std::string> autorite = {"req", "-x509", "-days", "2", "-subj", "/CN=QIV autorite de test",
                                         "-addext", "basicConstraints=critical,CA:TRUE",
                                         "-addext", "keyUsage=critical,keyCertSign,cRLSign",
                                         "-keyout", chemin("autorite.key"), "-out", chemin("autorite.pem")};
    autorite.insert(autorite.begin() + 1, cle_ec.begin(), cle_ec.end());
    openssl(autorite);
    std::vector<std::string> demande = {"req", "-subj", "/CN=127.0.0.1", "-keyout", chemin("serveur.key"),
                                        "-out", chemin("serveur.csr")};
    demande.insert(demande.begin() + 1, cle_ec.begin(), cle_ec.end());
    openssl(demande);
    ecrire_fichier(dossier / "extensions.cnf",
                   "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n"
                   "subjectAltName=IP:127.0.0.1,IP:::1,DNS:localhost\n");
    openssl({"x509", "-req", "-days", "2", "-in", chemin("serveur.csr"), "-CA", chemin("autorite.pem"), "-CAkey",
             chemin("autorite.key"), "-CAcreateserial", "-extfile", chemin("extensions.cnf"), "-out",
             chemin("serveur.pem")});
    return {dossier / "autorite.pem", {chemin("serveur.pem"), chemin("serveur.key")}};
}

}  // namespace

const AutoriteTls& autorite_tls() {
    static const DossierTemporaire dossier;
    static const AutoriteTls autorite = creer(dossier.chemin());
    return autorite;
}

}  // namespace aides
