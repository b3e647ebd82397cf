#include "e2e/pilote.hpp"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <sodium.h>

#include "aides/aides.hpp"
#include "aides/client_local.hpp"
#include "aides/echeance.hpp"
#include "aides/processus.hpp"

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace e2e {
namespace {

std::size_t ajouter(char* donnees, std::size_t taille, std::size_t n, void* cible) {
    static_cast<std::string*>(cible)->append(donnees, taille * n);
    return taille * n;
}

// One HTTP exchange with the driver; nothing on failure.
std::optional<std::string> http(std::string_view methode, const std::string& url, const std::string& corps,
                                std::chrono::seconds delai) {
    CURL* curl = curl_easy_init();
    std::string reponse;
    curl_slist* entetes = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, std::string(methode).c_str());
    if (methode == "POST") curl_easy_setopt(curl, CURLOPT_POSTFIELDS, corps.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, entetes);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(delai.count()));
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &ajouter);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reponse);
    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(entetes);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) return std::nullopt;
    return reponse;
}

std::string lire_proc(pid_t pid, const char* fichier) {
    try {
        return aides::lire_fichier(fs::path("/proc") / std::to_string(pid) / fichier);
    } catch (...) {
        return {};
    }
}

}  // namespace

fs::path dossier_artefacts() {
    if (const char* d = std::getenv("QIV_ARTEFACTS"); d && *d) return d;
    return fs::path(QIV_DOSSIER_BUILD) / "test-artefacts";
}

Session::Session(Options options) : options_(options) {
    if (options.home) {
        home_ = *options.home;
        debut_journal_ = journal().size();
    } else {
        std::string modele = (fs::temp_directory_path() / "qiv-e2e-XXXXXX").string();
        if (::mkdtemp(modele.data()) == nullptr) throw std::runtime_error("mkdtemp");
        home_ = modele;
        home_temporaire_ = true;
    }
    fs::create_directories(home_ / "run");
    fs::permissions(home_ / "run", fs::perms::owner_all);
    // The driver's port is free when chosen but may be taken by another test before the driver binds it:
    // then the driver ends at once, and another port is tried.
    for (int essai = 1;; ++essai) {
        port_ = aides::port_libre();

        std::vector<std::string> arguments;
        if (!options.bus_session.empty()) {
            // The test's own bus: no session of our own around the driver.
        } else if (options.trousseau) {
            arguments = {"/bin/sh", std::string(QIV_SOURCES) + "/tests/peers/avec_trousseau.sh", "--session"};
        } else {
            arguments = {"/usr/bin/dbus-run-session", "--"};
        }
        // A display of its own: sessions run side by side, and a test that looks for the window it opened
        // (a native dialog) must not find another session's.
        if (options.affichage.empty()) {
            arguments.insert(arguments.end(), {"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 " + options.ecran + "x24 -noreset"});
        }
        arguments.insert(arguments.end(), {"/usr/bin/WebKitWebDriver", "--host=127.0.0.1", "--port=" + std::to_string(port_)});

        std::vector<std::string> variables;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string v = *e;
            if (!v.starts_with("HOME=") && !v.starts_with("XDG_") && !v.starts_with("DBUS_SESSION_BUS_ADDRESS=") &&
                !(v.starts_with("DISPLAY=") && !options.affichage.empty())) {
                variables.push_back(v);
            }
        }
        for (const auto& [nom, sous] : {std::pair{"XDG_DATA_HOME", "data"}, {"XDG_STATE_HOME", "state"},
                                        {"XDG_CONFIG_HOME", "config"}, {"XDG_CACHE_HOME", "cache"}, {"XDG_RUNTIME_DIR", "run"}}) {
            variables.push_back(std::string(nom) + "=" + (home_ / sous).string());
        }
        variables.push_back("HOME=" + home_.string());
        if (options.verifier_contrat) variables.push_back("QIV_CONTRAT_VERIFIER=1");
        if (!options.bus_session.empty()) variables.push_back("DBUS_SESSION_BUS_ADDRESS=" + options.bus_session);
        if (!options.affichage.empty()) variables.push_back("DISPLAY=" + options.affichage);
        variables.insert(variables.end(), options.environnement.begin(), options.environnement.end());
        std::vector<char*> argv, envp;
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& v : variables) envp.push_back(v.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (home_ / "pilote.sortie").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (home_ / "pilote.erreurs").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawnattr_t attributs;
        posix_spawnattr_init(&attributs);
        posix_spawnattr_setpgroup(&attributs, 0);  // its own group: the destructor ends it whole
        sigset_t aucun;
        sigemptyset(&aucun);
        posix_spawnattr_setsigmask(&attributs, &aucun);
        posix_spawnattr_setflags(&attributs, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
        const int erreur = posix_spawn(&groupe_, argv[0], &actions, &attributs, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributs);
        if (erreur != 0) throw std::runtime_error("posix_spawn du pilote impossible");

        const std::string base = "http://127.0.0.1:" + std::to_string(port_);
        const auto port_pris = [&] { return erreurs().find("Unable to listen for HTTP server") != std::string::npos; };
        bool pret = false;
        aides::attendre_que([&] { return (pret = http("GET", base + "/status", "", 2s).has_value()) || port_pris(); }, 30s);
        if (pret) break;
        if (!port_pris() || essai == 3) throw std::runtime_error("WebKitWebDriver ne répond pas : " + erreurs());
        ::kill(-groupe_, SIGKILL);
        int statut = 0;
        ::waitpid(groupe_, &statut, 0);
    }
    ouvrir_session();
}

void Session::ouvrir_session() {
    Json navigateur = {{"binary", QIV_EXECUTABLE}, {"args", {"--automation"}}};
    if (!options_.lanceur.empty()) {
        Json arguments = Json::array();
        for (auto it = options_.lanceur.begin() + 1; it != options_.lanceur.end(); ++it) arguments.push_back(*it);
        arguments.push_back(QIV_EXECUTABLE);
        arguments.push_back("--automation");
        navigateur = {{"binary", options_.lanceur.front()}, {"args", std::move(arguments)}};
    }
    Json capacites = {{"capabilities", {{"alwaysMatch", {{"webkitgtk:browserOptions", std::move(navigateur)}}}}}};
    if (options_.certificats_de_test) capacites["capabilities"]["alwaysMatch"]["acceptInsecureCerts"] = true;
    const auto reponse = requete("POST", "/session", capacites);
    session_ = reponse.value("sessionId", std::string());
    if (session_.empty()) throw std::runtime_error("session WebDriver refusée : " + reponse.dump() + "\n" + erreurs());
    if (options_.charger_tableau) {
        naviguer("qiv://localhost/index.html");
        const bool pret = aides::attendre_que(
            [&] {
                return executer("return document.readyState === 'complete' && window.__QIV__ !== undefined") == true;
            },
            30s);
        if (!pret) throw std::runtime_error("le tableau de bord ne s'est pas chargé : " + erreurs());
    }
}

Session::~Session() {
    verifier_contrat();
    if (!session_.empty()) http("DELETE", "http://127.0.0.1:" + std::to_string(port_) + "/session/" + session_, "", 10s);
    if (groupe_ > 0) {
        ::kill(-groupe_, SIGTERM);
        int statut = 0;
        aides::attendre_que([&] { return ::waitpid(groupe_, &statut, WNOHANG) != 0; }, 10s);
        ::kill(-groupe_, SIGKILL);
        ::waitpid(groupe_, &statut, WNOHANG);
    }
    // Processes that left the group (the keyring daemon, WebKit's children) are found by their HOME.
    for (const pid_t pid : processus_programme()) ::kill(pid, SIGKILL);
    if (home_temporaire_) {
        std::error_code ec;
        fs::remove_all(home_, ec);
    }
}

void Session::verifier_contrat() {
    // What the program logged since this session began: a line per answer or event that left the contract.
    const std::string texte = journal();
    if (texte.size() <= debut_journal_) return;
    std::size_t debut = debut_journal_;
    debut_journal_ = texte.size();
    for (std::size_t fin; debut < texte.size(); debut = fin + 1) {
        fin = texte.find('\n', debut);
        if (fin == std::string::npos) fin = texte.size();
        const std::string_view ligne(texte.data() + debut, fin - debut);
        if (ligne.find("[Contrat]") != std::string_view::npos) ADD_FAILURE() << "Hors contrat : " << ligne;
    }
}

fs::path Session::dossier_donnees() const { return home_ / "data" / "com.kestrune.qiv.dashboard"; }

std::string Session::journal() const {
    try {
        return aides::lire_fichier(home_ / "state" / "com.kestrune.qiv.dashboard" / "qiv-dashboard.log");
    } catch (...) {
        return {};
    }
}

std::string Session::sortie() const {
    try {
        return aides::lire_fichier(home_ / "pilote.sortie");
    } catch (...) {
        return {};
    }
}

std::string Session::erreurs() const {
    try {
        return aides::lire_fichier(home_ / "pilote.erreurs");
    } catch (...) {
        return {};
    }
}

Json Session::requete(std::string_view methode, const std::string& chemin, const Json& corps) {
    // A guard against a driver that never answers, not a budget: a loaded machine stretches it.
    const auto delai = std::chrono::seconds(static_cast<long>(60 * aides::facteur_charge()));
    const auto texte = http(methode, "http://127.0.0.1:" + std::to_string(port_) + chemin,
                            corps.is_null() ? std::string("{}") : corps.dump(), delai);
    if (!texte) throw std::runtime_error("WebKitWebDriver sans réponse : " + std::string(methode) + " " + chemin);
    const Json reponse = lire_json(*texte);
    return reponse.is_object() && reponse.contains("value") ? reponse["value"] : reponse;
}

Json Session::executer(std::string_view script, Json arguments) {
    return requete("POST", "/session/" + session_ + "/execute/sync", {{"script", script}, {"args", std::move(arguments)}});
}

Resultat<Json> Session::invoquer(std::string_view nom, Json arguments) {
    const Json r = executer(
        "return window.__QIV__.invoke(arguments[0], arguments[1]).then("
        "v => ({ok: true, valeur: v === undefined ? null : v}), e => ({ok: false, erreur: String(e)}));",
        Json::array({nom, std::move(arguments)}));
    if (!r.is_object() || !r.contains("ok")) return echec("réponse inattendue du pilote : " + r.dump());
    if (r["ok"] == true) return r["valeur"];
    return echec(r.value("erreur", std::string()));
}

void Session::actions(const Json& sources, bool relacher) {
    requete("POST", "/session/" + session_ + "/actions", {{"actions", sources}});
    if (relacher) requete("DELETE", "/session/" + session_ + "/actions");
}

Json Session::element(std::string_view selecteur) {
    const Json r = requete("POST", "/session/" + session_ + "/element", {{"using", "css selector"}, {"value", selecteur}});
    return r.is_object() && r.contains("element-6066-11e4-a52e-4f735466cecf") ? r : Json(nullptr);
}

void Session::naviguer(std::string_view adresse) { requete("POST", "/session/" + session_ + "/url", {{"url", adresse}}); }

std::vector<std::string> Session::fenetres() {
    const Json poignees = requete("GET", "/session/" + session_ + "/window/handles");
    std::vector<std::string> liste;
    if (poignees.is_array()) {
        for (const auto& p : poignees) {
            if (p.is_string()) liste.push_back(p.get<std::string>());
        }
    }
    return liste;
}

std::string Session::fenetre_courante() {
    const Json poignee = requete("GET", "/session/" + session_ + "/window");
    return poignee.is_string() ? poignee.get<std::string>() : std::string();
}

void Session::basculer_vers(std::string_view poignee) {
    requete("POST", "/session/" + session_ + "/window", {{"handle", poignee}});
}

fs::path Session::capture_ecran(std::string_view nom) {
    const Json image = requete("GET", "/session/" + session_ + "/screenshot");
    const std::string base64 = image.is_string() ? image.get<std::string>() : std::string();
    std::string octets(base64.size(), '\0');
    std::size_t taille = 0;
    sodium_base642bin(reinterpret_cast<unsigned char*>(octets.data()), octets.size(), base64.data(), base64.size(),
                      nullptr, &taille, nullptr, sodium_base64_VARIANT_ORIGINAL);
    octets.resize(taille);
    const auto chemin = dossier_artefacts() / (std::string(nom) + ".png");
    fs::create_directories(chemin.parent_path());
    aides::ecrire_fichier(chemin, octets);
    return chemin;
}

void Session::fermer_session() {
    if (session_.empty()) return;
    requete("DELETE", "/session/" + session_);
    session_.clear();
}

void Session::relancer() {
    if (!session_.empty()) {
        // The driver may still hold the session of a program that ended without it (an in-app restart).
        http("DELETE", "http://127.0.0.1:" + std::to_string(port_) + "/session/" + session_, "", 10s);
        session_.clear();
    }
    ouvrir_session();
}

std::vector<pid_t> Session::processus_programme() const {
    std::vector<pid_t> pids;
    const std::string marque = "HOME=" + home_.string();
    for (const auto& e : fs::directory_iterator("/proc")) {
        const auto nom = e.path().filename().string();
        if (nom.empty() || !std::isdigit(static_cast<unsigned char>(nom[0]))) continue;
        const pid_t pid = std::stoi(nom);
        std::error_code ec;
        const auto exe = fs::read_symlink(e.path() / "exe", ec).filename().string();
        if (!exe.starts_with("qiv-deck-2026") && !exe.starts_with("WebKitWebProcess") &&
            !exe.starts_with("WebKitNetworkProcess")) {
            continue;
        }
        const std::string environnement = lire_proc(pid, "environ");
        std::size_t debut = 0;
        while (debut < environnement.size()) {
            const auto fin = environnement.find('\0', debut);
            if (environnement.compare(debut, (fin == std::string::npos ? environnement.size() : fin) - debut, marque) == 0) {
                // A zombie waits for its parent: it no longer runs.
                if (lire_proc(pid, "stat").find(") Z ") == std::string::npos) pids.push_back(pid);
                break;
            }
            if (fin == std::string::npos) break;
            debut = fin + 1;
        }
    }
    return pids;
}

bool Session::attendre_fin_programme(std::chrono::seconds delai) const {
    return aides::attendre_que([&] { return processus_programme().empty(); }, delai);
}

}  // namespace e2e
