#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "aides/aides.hpp"
#include "aides/capture_journal.hpp"
#include "features/speedrun/engine/transpiler/cas_passe.hpp"
#include "features/speedrun/engine/transpiler/transpiler.hpp"
#include "lib/json.hpp"

using speedrun::transpiler_asl;

namespace {

constexpr std::string_view panique = "[ASL Transpiler] Panic évité — retour du code original";
constexpr std::string_view limite_objets =
    "[ASL Transpiler] transpile_object_initializer: limite d'itérations atteinte, abort";

std::vector<std::filesystem::path> cas_dores() {
    std::vector<std::filesystem::path> fichiers;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(QIV_SOURCES) / "tests/cas/asl_transpiler")) {
        fichiers.push_back(e.path());
    }
    std::ranges::sort(fichiers);
    return fichiers;
}

class TranspilerCasDores : public testing::TestWithParam<std::filesystem::path> {};

}  // namespace

TEST_P(TranspilerCasDores, SortieExacte) {
    const auto cas = lire_json(aides::lire_fichier(GetParam()));
    ASSERT_FALSE(cas.is_discarded()) << GetParam();
    EXPECT_EQ(transpiler_asl(cas.at("entree").get<std::string>()), cas.at("sortie").get<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Transpiler, TranspilerCasDores, testing::ValuesIn(cas_dores()),
                         [](const auto& info) { return info.param.stem().string(); });

TEST(Transpiler, TexteVideOuInconnu) {
    const aides::CaptureJournal journal;
    EXPECT_EQ(transpiler_asl(""), "");
    EXPECT_EQ(transpiler_asl("return vars.x == current.y && old.z;"), "return vars.x == current.y && old.z;");
    EXPECT_EQ(transpiler_asl("a = \"é\xff\";"), "a = \"é\xff\";");
    EXPECT_FALSE(journal.contient("[ASL Transpiler]"));
}

TEST(Transpiler, RegleCommunesAuxPasses) {
    verifier(transpiler_asl, {
        // plain replacements act inside literals too
        {"print(\"a.Count\");", "print(\"a.length\");"},
        // the marker of declined occurrences comes out as "new "
        {"x = __SKIP__Foo();", "x = new Foo();"},
        // but the parameter keywords and named arguments keep literal text intact
        {"print(\"Loading in progress\");", "print(\"Loading in progress\");"},
        {"vars.Log(\"Found: \" + x);", "vars.Log(\"Found: \" + x);"},
        {"f(a, out b); g(ref c);", "f(a, b); g(c);"},
        // a longer name is not cut: ".Counter" is not ".Count"
        {"x = a.Count + b.Counter + c.Length + d.LengthSquared;", "x = a.length + b.Counter + c.length + d.LengthSquared;"},
    });
    // a translation carries nothing over to the next one
    const std::string script = "foreach (var s in vars.names) { total += s.Count; }";
    const std::string attendu =
        "for (const __s of __elements_parcourus(vars.names)) { var s = __s; total += s.length; }";
    EXPECT_EQ(transpiler_asl(script), attendu);
    EXPECT_EQ(transpiler_asl(script), attendu);
}

TEST(Transpiler, FautesCorrigees) {
    verifier(transpiler_asl, {
        // "??" keeps its meaning (0, "" and false are values), and signature wildcards stay
        {"current.x = a ?? b;", "current.x = a ?? b;"},
        {" var t = new SigScanTarget(4, \"74 ?? 8B\");", " let t = new SigScanTarget(4, \"74 ?? 8B\");"},
        // "+=" stays arithmetic unless it subscribes to an event
        {"vars.total += current.delta;", "vars.total += current.delta;"},
        {"vars.AccumulatedIGT += old.IGT;", "vars.AccumulatedIGT += old.IGT;"},
        {"timer.OnSplit -= OnSplit;", "timer.OnSplit.__unsubscribe(OnSplit);"},
        {"btn.Click += (s, e) => { a(); };", "btn.Click.__subscribe((s, e) => { a(); });"},
        {"log.Changed += (s, e) => a();", "log.Changed.__subscribe((s, e) => a());"},
        {"vars.n += 1;", "vars.n += 1;"},
        // a conditional expression inside an argument list keeps its branches
        {"f(a ? b: c);", "f(a ? b: c);"},
        {"f(x ? y.z : w, name: v);", "f(x ? y.z : w, v);"},
        {"f(a?.b ?? c, name: v);", "f(a?.b ?? c, v);"},
        // the argument of typeof is no cast
        {"if (v.GetType() == typeof(IntPtr)) x = (int)y;", "if (v.GetType() == typeof(IntPtr)) x = y;"},
        // a declaration at the start of a line or of the block is still one
        {"double epsilon = 0.01;\nint n = (int)epsilon;", "let epsilon = 0.01;\nlet n = epsilon;"},
    });
}

TEST(Transpiler, LimiteDesInitialiseursDObjets) {
    std::string mille;
    for (int i = 0; i < 999; ++i) mille += "new A();\n";
    {
        const aides::CaptureJournal journal;
        EXPECT_TRUE(transpiler_asl(mille) == mille);
        EXPECT_FALSE(journal.contient(limite_objets));
    }
    const std::string trop = mille + "new A();\nnew A();\nnew B { x = 1 };";
    const aides::CaptureJournal journal;
    const auto sortie = transpiler_asl(trop);
    // the block is still translated; what the first 1000 iterations did not reach stays as it was
    EXPECT_TRUE(sortie == trop);
    EXPECT_EQ(aides::occurrences(journal.texte(), limite_objets), 1u);
    EXPECT_FALSE(journal.contient(panique));
}

TEST(Transpiler, TravailBorneSurUnBlocHostile) {
    // Each "foreach(" with an unclosed header makes the loop scan to the end of the text: quadratic work
    // that the budget stops, handing the block back unchanged.
    std::string hostile;
    for (int i = 0; i < 30000; ++i) hostile += "new List<(";
    const aides::CaptureJournal journal;
    EXPECT_TRUE(transpiler_asl(hostile) == hostile);
    EXPECT_EQ(aides::occurrences(journal.texte(), panique), 1u);
}

TEST(Transpiler, AvertissementsRendusALAppelant) {
    std::string trop;
    for (int i = 0; i < 1001; ++i) trop += "new A();\n";
    const aides::CaptureJournal journal;
    const auto traduction = speedrun::traduire_asl(trop);
    EXPECT_TRUE(traduction.code == trop);
    EXPECT_EQ(traduction.avertissements, std::vector<std::string>{std::string(limite_objets)});
    // The translation itself writes nothing: logging is its caller's.
    EXPECT_EQ(journal.texte(), "");
}
