// The obs-websocket message layer: envelope reading, record decoding, the two messages written, the
// authentication string.

#include <gtest/gtest.h>

#include "obs/client/messages.hpp"

using namespace obs;

namespace {

struct CasEnveloppe {
    std::string texte;
    std::string erreur;  // empty: reads
};

}  // namespace

TEST(EnveloppeObs, LectureEtErreursDuLecteur) {
    const std::string profond_127 = std::string(R"({"op":5,"d":)") + std::string(126, '[') + std::string(126, ']') + "}";
    const std::string profond_128 = std::string(R"({"op":5,"d":)") + std::string(127, '[') + std::string(127, ']') + "}";
    const CasEnveloppe cas[] = {
        {R"({"op":0,"d":{"rpcVersion":1}})", ""},
        {R"({"d":{},"op":255})", ""},
        {"{\"op\":2,\"d\":null}\n", ""},
        {R"({"op":7,"d":{},"x":[1,{"y":2}]})", ""},
        {R"({"op":7})", "missing field `d` at line 1 column 8"},
        {"{}", "missing field `op` at line 1 column 2"},
        {R"({"d":1})", "missing field `op` at line 1 column 7"},
        {R"({"op":256,"d":{}})", "invalid value: integer `256`, expected u8 at line 1 column 9"},
        {R"({"op":-1,"d":{}})", "invalid value: integer `-1`, expected u8 at line 1 column 8"},
        {R"({"op":1.0,"d":{}})", "invalid type: floating point `1.0`, expected u8 at line 1 column 9"},
        {R"({"op":"1","d":{}})", "invalid type: string \"1\", expected u8 at line 1 column 9"},
        {R"({"op":1,"op":2,"d":{}})", "duplicate field `op` at line 1 column 12"},
        {R"({"op":1,"d":{},"d":{}})", "duplicate field `d` at line 1 column 18"},
        {R"("texte")", "invalid type: string \"texte\", expected struct ReponseObs at line 1 column 7"},
        {"null", "invalid type: null, expected struct ReponseObs at line 1 column 4"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {"  \n ", "EOF while parsing a value at line 2 column 1"},
        {R"({"op":1,"d":{}}x)", "trailing characters at line 1 column 16"},
        {R"({"op":1,"d":{}} {})", "trailing characters at line 1 column 17"},
        {"pas du json", "expected value at line 1 column 1"},
        {profond_127, ""},
        {profond_128, "recursion limit exceeded at line 1 column 139"},
    };
    for (const auto& c : cas) {
        auto r = lire_enveloppe(c.texte);
        if (c.erreur.empty()) EXPECT_TRUE(r.has_value()) << c.texte << " → " << r.error();
        else {
            ASSERT_FALSE(r.has_value()) << c.texte;
            EXPECT_EQ(r.error(), c.erreur) << c.texte;
        }
    }
}

TEST(EnveloppeObs, GardeDEtLeDernierDesDoublons) {
    auto r = lire_enveloppe(R"({"autre":{"op":9},"op":7,"d":{"a":1,"b":[true,null],"a":2}})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->op, 7);
    EXPECT_EQ(r->d.dump(), R"({"a":2,"b":[true,null]})");
}

TEST(RecordsObs, HelloEtAuthentification) {
    struct Cas {
        std::string d;
        std::string erreur;
        bool auth = false;
    };
    const Cas cas[] = {
        {R"({"obsWebSocketVersion":"5.1.0","rpcVersion":1})", ""},
        {R"({"authentication":null})", ""},
        {R"({"authentication":{"challenge":"c","salt":"s"}})", "", true},
        {R"({"authentication":{"challenge":"c"}})", "missing field `salt`"},
        {R"({"authentication":"x"})", "invalid type: string \"x\", expected struct Authentification"},
        {R"({"authentication":{"challenge":1,"salt":"s"}})", "invalid type: integer `1`, expected a string"},
        {"[]", "invalid type: sequence, expected struct DonneesAuthentification"},
        {"null", "invalid type: null, expected struct DonneesAuthentification"},
    };
    for (const auto& c : cas) {
        auto r = decoder_donnees_authentification(Json::parse(c.d));
        if (c.erreur.empty()) {
            ASSERT_TRUE(r) << c.d << " → " << r.error();
            EXPECT_EQ(r->authentication.has_value(), c.auth) << c.d;
        } else {
            ASSERT_FALSE(r) << c.d;
            EXPECT_EQ(r.error(), c.erreur) << c.d;
        }
    }
}

TEST(RecordsObs, ReponseDeRequete) {
    auto sans_donnees = decoder_reponse_requete(
        Json::parse(R"({"requestType":"StartStream","requestId":"qiv-1","requestStatus":{"result":true}})"));
    ASSERT_TRUE(sans_donnees);
    EXPECT_TRUE(sans_donnees->responseData.valeur().is_null());
    EXPECT_EQ(sans_donnees->requestStatus.code, 0u);
    EXPECT_FALSE(sans_donnees->requestStatus.comment.has_value());

    auto commentaire_null = decoder_reponse_requete(Json::parse(
        R"({"requestType":"X","requestId":"qiv-2","requestStatus":{"result":false,"code":600,"comment":null},"responseData":null})"));
    ASSERT_TRUE(commentaire_null);
    EXPECT_FALSE(commentaire_null->requestStatus.comment.has_value());
    EXPECT_EQ(commentaire_null->requestStatus.code, 600u);

    const std::pair<std::string, std::string> erreurs[] = {
        {R"({"requestId":"a","requestStatus":{"result":true}})", "missing field `requestType`"},
        {R"({"requestType":"a","requestStatus":{"result":true}})", "missing field `requestId`"},
        {R"({"requestType":"a","requestId":"b"})", "missing field `requestStatus`"},
        {R"({"requestType":"a","requestId":"b","requestStatus":{}})", "missing field `result`"},
        {R"({"requestType":"a","requestId":"b","requestStatus":{"result":true,"code":-1}})",
         "invalid value: integer `-1`, expected u32"},
        {R"({"requestType":"a","requestId":"b","requestStatus":{"result":true,"code":1.0}})",
         "invalid type: floating point `1.0`, expected u32"},
        {R"({"requestType":"a","requestId":"b","requestStatus":{"result":"true"}})",
         "invalid type: string \"true\", expected a boolean"},
    };
    for (const auto& [texte, erreur] : erreurs) {
        auto r = decoder_reponse_requete(Json::parse(texte));
        ASSERT_FALSE(r) << texte;
        EXPECT_EQ(r.error(), erreur) << texte;
    }
}

TEST(RecordsObs, ReponseLueDuTexteCommeParLaLectureGenerale) {
    const std::string statut = R"("requestStatus":{"result":true,"code":100})";
    struct Cas {
        std::string texte;
        bool directe;  // read by `lire_reponse_requete`; otherwise left to the general reading
    };
    const Cas cas[] = {
        {R"({"d":{"requestType":"GetVersion","requestId":"qiv-1",)" + statut +
             R"(,"responseData":{"availableRequests":["A","B"],"obsVersion":"29.0.2"}},"op":7})", true},
        {R"({"op":7,"d":{"requestType":"X","requestId":"qiv-2",)" + statut + "}}", true},
        {R"({"op":7,"d":{"requestType":"X","requestId":"qiv-3",)" + statut + R"(,"responseData":null}})", true},
        {R"({"op":7,"d":{"requestType":"X","requestId":"qiv-4",)" + statut +
             R"(,"responseData":{"t":"a\"b\u00e9","k":1,"k":2},"extra":[1]}})", true},
        {R"({"op":7,"d":{"requestType":"X","requestId":"qiv-5","requestStatus":{"result":false,"code":600,"comment":"non"}}})",
         true},
        // A key repeated inside `d`: the general reading keeps the last one.
        {R"({"op":7,"d":{"requestType":"X","requestType":"Y","requestId":"qiv-6",)" + statut + "}}", false},
        {R"({"op":5,"d":{"eventType":"X","eventData":{}}})", false},
        {R"({"op":7,"d":{"requestType":"X","requestId":"qiv-7",)" + statut + R"(,"responseData":{"x":tru}}})", false},
        {R"({"op":7,"d":{"requestType":"X","requestId":"qiv-8"}})", false},
        {"pas du json", false},
    };
    for (const auto& c : cas) {
        auto directe = lire_reponse_requete(c.texte);
        ASSERT_EQ(directe.has_value(), c.directe) << c.texte;
        if (!directe) continue;
        auto enveloppe = lire_enveloppe(c.texte);
        ASSERT_TRUE(enveloppe) << c.texte;
        auto generale = decoder_reponse_requete(std::move(enveloppe->d));
        ASSERT_TRUE(generale) << c.texte;
        EXPECT_EQ(directe->requestType, generale->requestType) << c.texte;
        EXPECT_EQ(directe->requestId, generale->requestId) << c.texte;
        EXPECT_EQ(directe->requestStatus.result, generale->requestStatus.result) << c.texte;
        EXPECT_EQ(directe->requestStatus.code, generale->requestStatus.code) << c.texte;
        EXPECT_EQ(directe->requestStatus.comment, generale->requestStatus.comment) << c.texte;
        EXPECT_EQ(directe->responseData.valeur(), generale->responseData.valeur()) << c.texte;
        // Read twice, moved out: the data stays the same value.
        EXPECT_EQ(directe->responseData.valeur(), generale->responseData.valeur()) << c.texte;
        const Json pris = std::move(directe->responseData.valeur());
        EXPECT_EQ(pris, generale->responseData.valeur()) << c.texte;
    }
}

TEST(RecordsObs, DonneesDEvenements) {
    auto stream = decoder_stream_state(Json::parse(R"({"outputActive":true,"outputState":"OBS_WEBSOCKET_OUTPUT_STARTED"})"));
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->outputBytes, 0u);
    EXPECT_EQ(stream->outputDuration, 0u);
    auto vide = decoder_stream_state(Json::object());
    ASSERT_TRUE(vide);
    EXPECT_FALSE(vide->outputActive);
    EXPECT_EQ(vide->outputState, "");

    auto chemin_null = decoder_record_state(Json::parse(R"({"outputActive":true,"outputState":"S","outputPath":null})"));
    ASSERT_TRUE(chemin_null);
    EXPECT_EQ(chemin_null->outputPath, "");
    auto etat_null = decoder_record_state(Json::parse(R"({"outputState":null})"));
    ASSERT_FALSE(etat_null);
    EXPECT_EQ(etat_null.error(), "invalid type: null, expected a string");
    auto duree = decoder_record_state(Json::parse(R"({"outputDuration":1.5})"));
    ASSERT_FALSE(duree);
    EXPECT_EQ(duree.error(), "invalid type: floating point `1.5`, expected u64");

    auto scene = decoder_scene_change(Json::parse(R"({"sceneUuid":"x"})"));
    ASSERT_FALSE(scene);
    EXPECT_EQ(scene.error(), "missing field `sceneName`");

    auto evenement = decoder_evenement(Json::parse(R"({"eventIntent":4})"));
    ASSERT_FALSE(evenement);
    EXPECT_EQ(evenement.error(), "missing field `eventType`");
}

TEST(RecordsObs, ListeDeScenes) {
    auto liste = decoder_reponse_scenes(Json::parse(
        R"({"currentProgramSceneName":"B","scenes":[{"sceneName":"A","sceneIndex":2},{"sceneName":"B"},{"sceneName":"C","sceneIndex":0}]})"));
    ASSERT_TRUE(liste);
    ASSERT_EQ(liste->scenes.size(), 3u);
    EXPECT_EQ(liste->scenes[0].sceneName, "A");
    EXPECT_EQ(liste->scenes[1].sceneIndex, 0u);
    auto vide = decoder_reponse_scenes(Json::parse(R"({"currentProgramSceneName":"B","scenes":[]})"));
    ASSERT_TRUE(vide);
    EXPECT_TRUE(vide->scenes.empty());

    const std::pair<std::string, std::string> erreurs[] = {
        {R"({"scenes":[]})", "missing field `currentProgramSceneName`"},
        {R"({"currentProgramSceneName":null,"scenes":[]})", "invalid type: null, expected a string"},
        {R"({"currentProgramSceneName":"A","scenes":[{"sceneName":"A"},{"sceneIndex":1}]})", "missing field `sceneName`"},
        {R"({"currentProgramSceneName":"A","scenes":{}})", "invalid type: map, expected a sequence"},
        {"null", "invalid type: null, expected struct ReponseScenes"},
    };
    for (const auto& [texte, erreur] : erreurs) {
        auto r = decoder_reponse_scenes(Json::parse(texte));
        ASSERT_FALSE(r) << texte;
        EXPECT_EQ(r.error(), erreur) << texte;
    }
}

TEST(MessagesEcrits, RequeteEtIdentifyOctetPourOctet) {
    EXPECT_EQ(*texte_requete("GetSceneList", "qiv-1", Json::object()),
              R"({"op":6,"d":{"requestData":{},"requestId":"qiv-1","requestType":"GetSceneList"}})");
    EXPECT_EQ(*texte_requete("GetVersion", "qiv-2", Json(nullptr)),
              R"({"op":6,"d":{"requestId":"qiv-2","requestType":"GetVersion"}})");
    Json donnees = Json::object();
    donnees["streamServiceType"] = "twitch";
    donnees["streamServiceSettings"] = Json{{"server", "auto"}, {"key", "k\"1"}, {"bwtest", false}};
    EXPECT_EQ(*texte_requete("SetStreamServiceSettings", "qiv-12", donnees),
              R"({"op":6,"d":{"requestData":{"streamServiceSettings":{"bwtest":false,"key":"k\"1","server":"auto"},)"
              R"("streamServiceType":"twitch"},"requestId":"qiv-12","requestType":"SetStreamServiceSettings"}})");
    auto invalide = texte_requete("X", "qiv-3", Json{{"a", std::string("\xff")}});
    ASSERT_FALSE(invalide);
    EXPECT_TRUE(invalide.error().starts_with("Sérialisation requête : ")) << invalide.error();

    EXPECT_EQ(texte_identify(std::nullopt), R"({"d":{"eventSubscriptions":65535,"rpcVersion":1},"op":1})");
    EXPECT_EQ(texte_identify("abc="), R"({"d":{"authentication":"abc=","eventSubscriptions":65535,"rpcVersion":1},"op":1})");
}

TEST(RecordsObs, VersionDuProtocole) {
    const std::pair<std::string_view, std::optional<std::uint32_t>> cas[] = {
        {R"({"rpcVersion":1})", 1u},
        {R"({"rpcVersion":7,"obsWebSocketVersion":"6.0.0"})", 7u},
        {R"({"rpcVersion":0})", 0u},
        {R"({"rpcVersion":4294967295})", 4294967295u},
        {R"({"rpcVersion":4294967296})", std::nullopt},
        {R"({"rpcVersion":-1})", std::nullopt},
        {R"({"rpcVersion":1.0})", std::nullopt},
        {R"({"rpcVersion":"1"})", std::nullopt},
        {R"({"rpcVersion":null})", std::nullopt},
        {R"({})", std::nullopt},
        {R"([1])", std::nullopt},
        {R"(null)", std::nullopt},
    };
    for (const auto& [d, version] : cas) EXPECT_EQ(lire_version_rpc(Json::parse(d), "rpcVersion"), version) << d;
}

TEST(Authentification, ReponseConnueDeObs) {
    EXPECT_EQ(calculer_authentification("spike-secret-123", "HsNXijr6+DbK47su6umXGtf9OGyXnIyCPnWaIjEMgww=",
                                        "HQ3EcbKlUknTvUI2wagLK0pUg65lqhkZXFt98UTdPOE="),
              "MhQ3gWcjL/FzIRZuu5a4NEu4u6dhBwEiyNsDPHtKJTE=");
    for (const auto& [sel, defi] : {std::pair{"", ""}, std::pair{"s", ""}, std::pair{"", "c"}}) {
        const auto r = calculer_authentification("mdp", sel, defi);
        EXPECT_EQ(r.size(), 44u);
        EXPECT_EQ(r.back(), '=');
    }
}
