// Every reading and writing of numbers under the French locale that GTK adopts at start (where the C
// library reads "0.5" as 0).

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "aides/locale_francaise.hpp"
#include "features/input_viewer/manettes.hpp"
#include "lib/contrat/ecriture.hpp"
#include "lib/json_normalise.hpp"
#include "lib/lecture_json.hpp"
#include "lib/nombres.hpp"
#include "obs/client/messages.hpp"

TEST(NombresSousLocaleFrancaise, LectureEtEcritureGardentLesDecimales) {
    aides::LocaleFrancaise locale;
    ASSERT_TRUE(locale.active()) << aides::sans_locale_francaise;
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    // A gamepad's axes on their way to the page.
    input_viewer::EtatManette manette;
    manette.connectee = true;
    manette.axes = {0.5f, -0.75f, 0.25f, 0.1f, 1.0f, 0.0f};
    EXPECT_EQ(contrat::json_de(manette)["axes"].dump(), "[0.5,-0.75,0.25,0.1,1.0,0.0]");

    // OBS's statistics as its reply carries them, through the general reading of a frame.
    const std::string trame =
        R"({"op":7,"d":{"requestType":"GetStats","requestId":"qiv-1","requestStatus":{"result":true,"code":100},)"
        R"("responseData":{"cpuUsage":12.75,"activeFps":59.94,"averageFrameRenderTime":0.5,"memoryUsage":-2.5e-3}}})";
    auto enveloppe = obs::lire_enveloppe(trame);
    ASSERT_TRUE(enveloppe) << enveloppe.error();
    auto reponse = obs::decoder_reponse_requete(std::move(enveloppe->d));
    ASSERT_TRUE(reponse) << reponse.error();
    EXPECT_EQ(reponse->responseData.valeur().dump(),
              R"({"cpuUsage":12.75,"activeFps":59.94,"averageFrameRenderTime":0.5,"memoryUsage":-0.0025})");

    // A record read straight from text, and the normaliser.
    static constexpr lecture_json::Champ champs[] = {{"x", lecture_json::Genre::f64}, {"y", lecture_json::Genre::f32}};
    static constexpr lecture_json::Schema point{"Point", champs};
    const auto lu = lecture_json::lire_enregistrement_texte(R"({"x":0.5,"y":-1.25e1})", point, lecture_json::CleRepetee::refusee);
    ASSERT_TRUE(lu) << lu.error();
    EXPECT_EQ(lu->dump(), R"({"x":0.5,"y":-12.5})");
    const auto normalise = normaliser_json(R"({"b":0.75,"a":1e400})");
    EXPECT_EQ(normalise.value_or("refusé"), "refusé");  // infinity has no JSON form
    EXPECT_EQ(normaliser_json(R"({"b":0.75,"a":-1.5})").value_or("refusé"), R"({"a":-1.5,"b":0.75})");
}

TEST(NombresJson, HorsDePlage) {
    EXPECT_EQ(double_json("0.5"), 0.5);
    EXPECT_EQ(double_json("-12.5e-1"), -1.25);
    EXPECT_EQ(double_json("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(double_json("-1e400"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(double_json("1e-400"), 0.0);
    EXPECT_TRUE(std::signbit(double_json("-1e-400")));
    EXPECT_EQ(double_json("4e-320"), 4e-320);  // a subnormal keeps its value
}
