#include "aides/trousseau.hpp"

#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include <libsecret/secret.h>

using namespace std::chrono_literals;

namespace aides {
namespace {

const SecretSchema schema_coffre = {"com.kestrune.qiv.dashboard.Credential",
                                    SECRET_SCHEMA_NONE,
                                    {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                     {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                     {nullptr, {}}},
                                    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

void echouer(const char* quoi, GError* erreur) {
    const std::string texte = std::string(quoi) + " : " + (erreur ? erreur->message : "échec");
    g_clear_error(&erreur);
    throw std::runtime_error(texte);
}

}  // namespace

Trousseau::Trousseau() {
    std::filesystem::create_directories(home_ / "run");
    const auto adresse = home_ / "bus";
    const auto garde = home_ / "garde";
    // The innermost command publishes the bus address and its own PID, then waits to be ended.
    const std::string attente = "printf %s \"$DBUS_SESSION_BUS_ADDRESS\" > '" + adresse.string() + ".tmp' && mv '" +
                                adresse.string() + ".tmp' '" + adresse.string() + "' && echo $$ > '" + garde.string() +
                                "' && exec sleep 600";
    session_ = std::make_unique<Processus>(
        std::vector<std::string>{"/bin/sh", std::string(QIV_SOURCES) + "/tests/peers/avec_trousseau.sh", "--session",
                                 "/bin/sh", "-c", attente},
        environnement());
    if (!attendre_que([&] { return std::filesystem::exists(adresse) && std::filesystem::exists(garde); }, 20s)) {
        throw std::runtime_error("trousseau : pas de bus de session : " + session_->erreurs());
    }
    adresse_ = lire_fichier(adresse);
    pid_garde_ = std::stoi(lire_fichier(garde));
    if (const char* v = std::getenv("DBUS_SESSION_BUS_ADDRESS")) ancienne_adresse_ = v;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", adresse_.c_str(), 1);
}

Trousseau::~Trousseau() {
    secret_service_disconnect();  // the next Secret Service client of this process finds the next bus
    if (ancienne_adresse_.empty()) ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    else ::setenv("DBUS_SESSION_BUS_ADDRESS", ancienne_adresse_.c_str(), 1);
    if (pid_garde_ > 0) ::kill(pid_garde_, SIGTERM);  // the script then stops the keyring and the bus ends
    session_->attendre(10s);
}

std::string Trousseau::cle_coffre() const {
    SecretValue* valeur = secret_password_lookup_binary_sync(&schema_coffre, nullptr, nullptr, "service", "Tessaron", "account",
                                                             "xlqypk-ngnaf-npm", nullptr);
    if (valeur == nullptr) return {};
    gsize taille = 0;
    const gchar* octets = secret_value_get(valeur, &taille);
    std::string texte(octets, taille);
    secret_value_unref(valeur);
    return texte;
}

void Trousseau::poser_cle_coffre(std::string_view secret) const {
    SecretValue* valeur = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
    GError* erreur = nullptr;
    const bool pose = secret_password_store_binary_sync(&schema_coffre, SECRET_COLLECTION_DEFAULT, "QIV Dashboard (test)", valeur,
                                                        nullptr, &erreur, "service", "Tessaron", "account", "xlqypk-ngnaf-npm", nullptr);
    secret_value_unref(valeur);
    if (!pose || erreur) echouer("trousseau : écriture de la clé du coffre", erreur);
}

void Trousseau::retirer_cle_coffre() const {
    GError* erreur = nullptr;
    secret_password_clear_sync(&schema_coffre, nullptr, &erreur, "service", "Tessaron", "account", "xlqypk-ngnaf-npm", nullptr);
    if (erreur) echouer("trousseau : suppression de la clé du coffre", erreur);
}

std::vector<std::string> Trousseau::environnement() const {
    std::vector<std::string> env{"HOME=" + home_.chemin().string(), "XDG_DATA_HOME=" + (home_ / "data").string(),
                                 "XDG_STATE_HOME=" + (home_ / "state").string(),
                                 "XDG_CONFIG_HOME=" + (home_ / "config").string(),
                                 "XDG_RUNTIME_DIR=" + (home_ / "run").string()};
    if (!adresse_.empty()) env.push_back("DBUS_SESSION_BUS_ADDRESS=" + adresse_);
    return env;
}

}  // namespace aides
