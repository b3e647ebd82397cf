// Valid ASL that community scripts write and that the translation once broke or left as C#: each case is a
// whole block, its exact translation, and the engine's parser must accept that translation.

#include <gtest/gtest.h>

#include "features/speedrun/engine/transpiler/syntaxe_js.hpp"
#include "features/speedrun/engine/transpiler/transpiler.hpp"

namespace {

struct Cas {
    std::string_view sujet, entree, sortie;
};

const Cas cas[] = {
    // typed constants lose their type, keyword or qualified name
    {"constante", "const string Msg = \"a\";", "const Msg = \"a\";"},
    {"constante qualifiee", "const LiveSplit.Foo.Bar x = vars.y;", "const x = vars.y;"},
    {"constantes", "const int Max = 10, Min = 2;", "const Max = 10, Min = 2;"},
    {"constante sans type", "const x = 5;", "const x = 5;"},
    {"constante dans une chaine", "print(\"const Foo.Bar s = x\");", "print(\"const Foo.Bar s = x\");"},

    // comments inside initialisers are comments, quotes and all
    {"liste commentee", "vars.names = new List<string> {\n    \"a\", // can't\n    \"b\",\n};",
     "vars.names = [\"a\", // can't\n    \"b\",\n];"},
    {"collection commentee", "vars.q = new Queue() {\n    a, // it's first\n    b\n};",
     "vars.q = (() => { var __l = new Queue(); __l.Add(a); __l.Add(b); return __l; })();"},
    {"tableau commente", "vars.ids = new int[] { 1, // don't \"quote\n 2 };", "vars.ids = [1, 2];"},
    {"objet commente", "vars.w = new Watcher { Size = 4, // the \"size\" isn't\n Offset = 8 // last\n };",
     "vars.w = (() => { var __o = new Watcher(); __o.Size = 4; __o.Offset = 8; return __o; })();"},
    {"commentaire avant l'initialiseur", "vars.t = new SigScanTarget(3, \"48 8B\") // mov\n { OnFound = (p, s, a) => a };",
     "vars.t = (() => { var __o = new SigScanTarget(3, \"48 8B\"); __o.OnFound = (p, s, a) => a; return __o; })();"},

    // no restructuring starts inside a literal or a comment
    {"new dans une chaine", "print(\"Split on new checkpoint: \" + x);\nif (x > 0) { vars.n = x; }",
     "print(\"Split on new checkpoint: \" + x);\nif (x > 0) { vars.n = x; }"},
    {"new dans un commentaire", "// a new checkpoint (reached)\nif (x) { vars.n = 1; }",
     "// a new checkpoint (reached)\nif (x) { vars.n = 1; }"},
    {"foreach dans un commentaire", "// foreach (var s in list) we print\nprint(s);",
     "// foreach (let s in list) we print\nprint(s);"},
    {"declaration dans une chaine verbatim", "vars.text = @\"\nFoo bar = 1;\n\";", "vars.text = \"\\nFoo bar = 1;\\n\";"},
    {"using dans un commentaire", "// done using (the old way)\nvars.a = 1;", "// done using (the old way)\nvars.a = 1;"},

    // a replaced name is a whole name
    {"IntPtr.Zero", "vars.a = UIntPtr.Zero; vars.b = IntPtr.Zero;", "vars.a = UIntPtr.Zero; vars.b = 0;"},

    // an allocation ends at its own statement
    {"allocation puis using", "byte[] h = new byte[0];\nusing (var m = Make()) { h = m.Hash(); }",
     "let h= new Array(0);\nlet m = Make(); { h = m.Hash(); }"},

    // numeric literals lose their C# suffix, in code only
    {"suffixes",
     "vars.a = 0f; vars.b = 0.5f; vars.c = -3.25F; vars.d = 10d; vars.e = 1.5m; vars.f = 5000000000L;\n"
     "vars.g = 42u; vars.h = 42UL; vars.i = 0xFFu; vars.j = .5f; vars.k = 1e3f;",
     "vars.a = 0; vars.b = 0.5; vars.c = -3.25; vars.d = 10; vars.e = 1.5; vars.f = 5000000000;\n"
     "vars.g = 42; vars.h = 42; vars.i = 0xFF; vars.j = .5; vars.k = 1e3;"},
    {"suffixe puis membre", "vars.s = 5f.ToString();", "vars.s = (5)?.ToString();"},
    {"pas de suffixe", "print(\"0f and 10d\"); vars.x0f = vars.y10d + 0x1F + 1e3; // 5f",
     "print(\"0f and 10d\"); vars.x0f = vars.y10d + 0x1F + 1e3; // 5f"},

    // preprocessor lines become comments
    {"preprocesseur",
     "#region Setup\nvars.a = 1;\n#if DEBUG\nvars.b = 2;\n#else\nvars.b = 3;\n#endif\n    #endregion\n#define X",
     "//#region Setup\nvars.a = 1;\n//#if DEBUG\nvars.b = 2;\n//#else\nvars.b = 3;\n//#endif\n    //#endregion\n//#define X"},
    {"diese hors du code", "print(\"#region\");\n/*\n#region\n*/", "print(\"#region\");\n/*\n#region\n*/"},

    // generic arguments written with spaces read like the spaceless ones
    {"dictionnaire espace", "vars.d = new Dictionary <string, string> { { \"a\", \"b\" } };",
     "vars.d = (() => { var m = new Map(); m.set(\"a\", \"b\"); return m; })();"},
    {"delegue espace", "Func < string, bool > f = s => s.Length > 0;", "let f= s => s.length > 0;"},
    {"liste espacee", "vars.l = new List <List <int> >() { 1, 2 };", "vars.l = [1, 2];"},
    {"comparaisons", "if (a < B && C > d) vars.x = 1;\nreturn i < N || M > k;",
     "if (a < B && C > d) vars.x = 1;\nreturn i < N || M > k;"},
};

}  // namespace

TEST(TranspilerCasCommunautaires, TraductionAccepteeParLeMoteur) {
    for (const auto& c : cas) {
        const auto sortie = speedrun::transpiler_asl(c.entree);
        EXPECT_EQ(sortie, c.sortie) << c.sujet;
        EXPECT_EQ(syntaxe_js::erreur_syntaxe("update", sortie), "") << c.sujet << "\n" << sortie;
    }
}
