// CTest labels: tsan
// The diagnostics as the diagnostic card calls them: HTTP tests against loopback servers (statuses,
// time-out, refused connection, bodies and charsets), the processes listening on exactly a port, the
// machine, the kind of an OBS input through the loopback OBS fake, and the overlay server's addresses.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <thread>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "aides/aides.hpp"
#include "aides/banc_commandes.hpp"
#include "aides/client_local.hpp"
#include "aides/connexion_obs.hpp"
#include "fakes/serveur_http_factice.hpp"
#include "fakes/serveur_obs_factice.hpp"
#include "features/diagnostic/commandes.hpp"
#include "features/diagnostic/ecoute_port.hpp"
#include "lib/contrat/ecriture.hpp"
#include "lib/identite.hpp"
#include "obs/client/obs_client.hpp"
#include "serveur/serveur_diffusion.hpp"

using aides::ReponseFactice;
using aides::RequeteFactice;
using namespace std::chrono_literals;

namespace {

// A socket listening on 127.0.0.1 or ::1, closed on destruction.
class Ecoute {
public:
    Ecoute(std::uint16_t port, bool v6) {
        fd_ = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int oui = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
        bool lie = false;
        if (v6) {
            sockaddr_in6 a{};
            a.sin6_family = AF_INET6;
            a.sin6_port = htons(port);
            a.sin6_addr = in6addr_loopback;
            lie = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        } else {
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(port);
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            lie = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        }
        ecoute_ = lie && ::listen(fd_, 4) == 0;
    }
    ~Ecoute() { ::close(fd_); }
    Ecoute(const Ecoute&) = delete;
    Ecoute& operator=(const Ecoute&) = delete;
    bool ecoute() const { return ecoute_; }

private:
    int fd_ = -1;
    bool ecoute_ = false;
};

class DiagnosticLocal : public ::testing::Test {
protected:
    void SetUp() override {
        obs::Reglages reglages;
        reglages.pause_identifie = 10ms;
        client = ObsClient::nouveau(reglages);
        aides::brancher_obs(banc, client);
        serveur = ServeurDiffusion::nouveau(std::nullopt, dossier / "medias");
        banc.etats.enregistrer(serveur);
        diagnostic::enregistrer_commandes(banc.registre);
    }
    void TearDown() override {
        aides::attendre(banc.runtime, deconnecter(*client));
        serveur->arreter();
    }

    Resultat<Json> appeler(const std::string& nom, const Json& arguments = Json::object()) {
        auto reponse = banc.appeler(nom, Arguments(arguments));
        if (!reponse) return echec("commande non enregistrée : " + nom);
        return std::move(*reponse);
    }
    std::string valeur(const std::string& nom, const Json& arguments = Json::object()) {
        const auto r = appeler(nom, arguments);
        return r ? r->dump() : "échec : " + r.error();
    }

    aides::DossierTemporaire dossier;
    aides::BancCommandes banc;
    std::shared_ptr<ObsClient> client;
    std::shared_ptr<ServeurDiffusion> serveur;
};

TEST_F(DiagnosticLocal, TestsHttp) {
    aides::ServeurHttpFactice serveur_http([](const RequeteFactice& r) {
        if (r.chemin() == "/vide") return ReponseFactice{204, ""};
        if (r.chemin() == "/absent") return ReponseFactice{404, "introuvable"};
        if (r.chemin() == "/latin1") return ReponseFactice{200, "caf\xe9", {{"Content-Type", "text/plain; charset=ISO-8859-1"}}};
        if (r.chemin() == "/coupe") return ReponseFactice{.statut = 200, .corps = "début", .longueur_annoncee = 100};
        if (r.chemin() == "/grand") return ReponseFactice{200, std::string(3 << 20, 'g'), {{"Content-Type", "text/plain"}}};
        return ReponseFactice{200, "bonjour", {{"Content-Type", "text/plain"}}};
    });
    std::uint16_t port_ferme = 0;
    {
        aides::ServeurHttpFactice ephemere([](const RequeteFactice&) { return ReponseFactice{}; });
        port_ferme = ephemere.port();
    }
    const auto b = serveur_http.base();
    struct Cas { std::string commande, url, attendu; };
    const Cas cas[] = {
        {"diagnostic_test_http", b + "/ok", R"({"ok":true,"status":200,"erreur":null})"},
        {"diagnostic_test_http", b + "/vide", R"({"ok":true,"status":204,"erreur":null})"},
        {"diagnostic_test_http", b + "/absent", R"({"ok":false,"status":404,"erreur":null})"},
        {"diagnostic_test_http", fmt::format("http://127.0.0.1:{}/", port_ferme), R"({"ok":false,"status":0,"erreur":"Connexion refusée"})"},
        {"diagnostic_test_http_body", b + "/ok", R"({"ok":true,"status":200,"body":"bonjour","erreur":null})"},
        {"diagnostic_test_http_body", b + "/absent", R"({"ok":false,"status":404,"body":"introuvable","erreur":null})"},
        {"diagnostic_test_http_body", b + "/latin1", R"({"ok":true,"status":200,"body":"café","erreur":null})"},
        {"diagnostic_test_http_body", b + "/coupe", R"({"ok":true,"status":200,"body":"","erreur":null})"},
        {"diagnostic_test_http_body", fmt::format("http://127.0.0.1:{}/", port_ferme),
         R"({"ok":false,"status":0,"body":"","erreur":"Connexion refusée"})"},
    };
    for (const auto& c : cas) EXPECT_EQ(valeur(c.commande, Json{{"url", c.url}}), c.attendu) << c.commande << " " << c.url;

    const auto grand = appeler("diagnostic_test_http_body", Json{{"url", b + "/grand"}});
    ASSERT_TRUE(grand);
    EXPECT_EQ((*grand)["body"].get<std::string>().size(), 3u << 20) << "a large body comes whole";

    // Addresses that are not absolute http(s) ones get the client's own words, never the two texts above.
    for (const auto url : {"/diffusion.html?role=diffusion&wsPort=0", "file:///etc/passwd", "ftp://127.0.0.1/"}) {
        const auto r = appeler("diagnostic_test_http_body", Json{{"url", url}});
        ASSERT_TRUE(r) << url;
        EXPECT_EQ((*r)["status"], 0) << url;
        EXPECT_EQ((*r)["body"], "") << url;
        const auto erreur = (*r)["erreur"].get<std::string>();
        EXPECT_FALSE(erreur.empty() || erreur == "Timeout (5s)" || erreur == "Connexion refusée") << url << " : " << erreur;
    }
}

TEST_F(DiagnosticLocal, TimeoutDeCinqSecondes) {
    aides::ServeurHttpFactice lent([](const RequeteFactice&) { return ReponseFactice{200, "tard", {}, 7s}; });
    EXPECT_EQ(valeur("diagnostic_test_http", Json{{"url", lent.base() + "/"}}), R"x({"ok":false,"status":0,"erreur":"Timeout (5s)"})x");
}

TEST_F(DiagnosticLocal, ProcessusALEcouteDuPortExact) {
    // A port and a longer one that starts with its digits (4321 and 43210 first), the longer one
    // listened on by this process over IPv4 and IPv6.
    std::uint16_t court = 0;
    std::unique_ptr<Ecoute> v4, v6;
    for (std::uint16_t candidat = 4321; candidat < 6553 && court == 0; candidat = static_cast<std::uint16_t>(candidat + 7)) {
        const auto long_ = static_cast<std::uint16_t>(candidat * 10);
        v4 = std::make_unique<Ecoute>(long_, false);
        if (!v4->ecoute()) continue;
        v6 = std::make_unique<Ecoute>(long_, true);
        court = candidat;
    }
    ASSERT_NE(court, 0) << "no free port to listen on";
    const auto nom = aides::lire_fichier("/proc/self/comm");
    const Json moi{{"pid", static_cast<std::uint32_t>(::getpid())}, {"processus", nom.substr(0, nom.find('\n'))}};

    const auto trouves = appeler("diagnostic_netstat_port", Json{{"port", court * 10}});
    ASSERT_TRUE(trouves) << trouves.error();
    EXPECT_EQ(*trouves, Json::array({moi})) << "found once, over IPv4 and IPv6";
    const auto exact = appeler("diagnostic_netstat_port", Json{{"port", court}});
    ASSERT_TRUE(exact) << exact.error();
    for (const auto& p : *exact) EXPECT_NE(p["pid"], ::getpid()) << "port " << court << " matched a listener on " << court * 10;

    EXPECT_EQ(valeur("diagnostic_netstat_port", Json{{"port", 0}}), "échec : Port invalide : 0 n'est pas un port d'écoute valide");
    for (const auto& refuse : {Json(70000), Json(-1), Json("4321")}) {
        EXPECT_THAT(valeur("diagnostic_netstat_port", Json{{"port", refuse}}), ::testing::StartsWith("échec : ")) << refuse;
    }
}

TEST_F(DiagnosticLocal, MachineEtServeurDeDiffusion) {
    const auto infos = appeler("diagnostic_infos_systeme");
    ASSERT_TRUE(infos);
    EXPECT_EQ((*infos)["os"], "linux");
    EXPECT_FALSE((*infos)["os_version"].get<std::string>().empty());
    EXPECT_EQ((*infos)["pid"], ::getpid());
    EXPECT_EQ((*infos)["mode"], "prod");
    EXPECT_EQ((*infos)["version"], version_app);
    std::vector<std::string> cles;
    for (const auto& [cle, v] : infos->items()) cles.push_back(cle);
    EXPECT_EQ(cles, (std::vector<std::string>{"os", "os_version", "pid", "mode", "version"}));

    EXPECT_EQ(valeur("diagnostic_port_serveur"), "null");
    EXPECT_EQ(valeur("diagnostic_url_diffusion"), R"("/diffusion.html?role=diffusion&wsPort=0")");

    // Once the server listens: its address, which answers, and this process listening on its port.
    const auto port = aides::demarrer_sur_port_libre(banc.runtime, *serveur);
    ASSERT_TRUE(port) << port.error();
    EXPECT_EQ(valeur("diagnostic_port_serveur"), std::to_string(*port));
    const auto url = appeler("diagnostic_url_diffusion")->get<std::string>();
    EXPECT_EQ(url, fmt::format("http://127.0.0.1:{0}/diffusion.html?role=diffusion&wsPort={0}", *port));
    const auto test = appeler("diagnostic_test_http", Json{{"url", url}});
    ASSERT_TRUE(test);
    EXPECT_NE((*test)["status"], 0);
    EXPECT_EQ((*test)["erreur"], nullptr);
    const auto ecoute = appeler("diagnostic_netstat_port", Json{{"port", *port}});
    ASSERT_TRUE(ecoute);
    ASSERT_EQ(ecoute->size(), 1u);
    EXPECT_EQ((*ecoute)[0]["pid"], ::getpid());
}

TEST_F(DiagnosticLocal, KindDUneSourceObs) {
    EXPECT_EQ(valeur("diagnostic_kind_source", Json{{"nomSource", "QIV"}}), "échec : Non connecté à OBS");

    aides::ScenarioObs scenario;
    scenario.gestionnaire = [](const std::string& type, const Json&) {
        aides::ActionFactice action;
        if (type == "GetInputList") {
            action.donnees = Json::parse(R"({"inputs": [{"inputName": "QIV", "inputKind": "browser_source"},
                                                        {"inputName": "Micro", "inputKind": "pulse_input_capture"}]})");
        }
        return action;
    };
    aides::ServeurObsFactice obs(std::move(scenario));
    ASSERT_TRUE(aides::connecter_obs(banc, obs.url()));
    EXPECT_EQ(valeur("diagnostic_kind_source", Json{{"nomSource", "QIV"}}), R"("browser_source")");
    EXPECT_EQ(valeur("diagnostic_kind_source", Json{{"nomSource", "qiv"}}), "null");
    const auto envoyees = obs.textes_recus();
    EXPECT_TRUE(std::ranges::any_of(envoyees, [](const std::string& t) {
        return t.find(R"("requestData":{},"requestId")") != std::string::npos && t.find("GetInputList") != std::string::npos;
    }));
    aides::attendre(banc.runtime, deconnecter(*client));  // before the fake goes
}

// A port held by root's process, as the streamer's own account sees it: the kernel lists the socket but
// hides whose it is, and the port must read as taken, not free.
TEST(DiagnosticPort, PortTenuParUnAutreUtilisateur) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to look from another user's account at a socket of root's";
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t taille = sizeof a;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &taille), 0);
    const auto port = ntohs(a.sin_port);

    // The look-up runs in a child that has become "nobody", and writes what it found to a pipe.
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        ::close(tube[0]);
        ::close(fd);  // the socket stays root's alone
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        Json trouves = Json::array();
        for (const auto& e : diagnostic::ecoutants_port(port)) trouves.push_back(contrat::json_de(diagnostic::processus_port(e)));
        const std::string texte = trouves.dump();
        const bool ecrit = ::write(tube[1], texte.data(), texte.size()) == static_cast<ssize_t>(texte.size());
        ::_exit(ecrit ? 0 : 3);
    }
    ::close(tube[1]);
    std::string lu;
    char tampon[512];
    for (ssize_t n; (n = ::read(tube[0], tampon, sizeof tampon)) > 0;) lu.append(tampon, static_cast<std::size_t>(n));
    ::close(tube[0]);
    int statut = 0;
    ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
    ASSERT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << statut;
    EXPECT_EQ(lu, R"([{"pid":0,"processus":"propriétaire inconnu, utilisateur root"}])");
    ::close(fd);
}

}  // namespace
