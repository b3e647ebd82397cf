// The passes in their order. The order is part of the behaviour: the declarations pass turns "(var " into
// "(let " for the foreach and using passes; the initialiser passes run before the plain renames of their
// types; the parameter keywords go only after every foreach header has been rewritten.

#include <array>
#include <span>
#include <variant>

#include "features/speedrun/engine/transpiler/balayage.hpp"
#include "features/speedrun/engine/transpiler/passes.hpp"
#include "features/speedrun/engine/transpiler/remplacements.hpp"
#include "features/speedrun/engine/transpiler/transpiler.hpp"

namespace speedrun {
namespace {

using namespace transpiler;

struct Remplacement {
    std::string_view de, par;
};
// Plain replacements that must leave literals and comments alone.
struct RemplacementCode {
    std::string_view de, par;
};
// Plain replacements that must not cut into a longer name: "IntPtr.Zero" is not in "UIntPtr.Zero".
struct RemplacementNom {
    std::string_view de, par;
};
// A table of replacements of names.
struct Noms {
    std::span<const Remplacement> table;
};
// Removals of casts, which must keep the argument of typeof(int) and the like.
struct Casts {
    std::span<const Remplacement> table;
};
using Table = std::span<const Remplacement>;
using Fonction = std::string (*)(std::string_view);
using Passe = std::variant<Remplacement, RemplacementCode, RemplacementNom, Table, Noms, Casts, Fonction>;

constexpr Remplacement membres_tuple[] = {{".Item1", "[0]"}, {".Item2", "[1]"}, {".Item3", "[2]"}, {".Item4", "[3]"},
                                          {".Item5", "[4]"}, {".Item6", "[5]"}, {".Item7", "[6]"}};

constexpr Remplacement types_tableaux[] = {
    {"new short[]", ""}, {"new int[]", ""},   {"new string[]", ""}, {"new byte[]", ""},  {"new long[]", ""},
    {"new uint[]", ""},  {"new ushort[]", ""}, {"new sbyte[]", ""},  {"new float[]", ""}, {"new double[]", ""},
    {"new bool[]", ""},  {"new char[]", ""},  {"new object[]", ""}};

constexpr Remplacement casts[] = {{"(IntPtr)", ""}, {"(long)", ""},  {"(int)", ""},     {"(short)", ""}, {"(uint)", ""},
                                  {"(ushort)", ""}, {"(sbyte)", ""}, {"(byte)", ""},    {"(decimal)", ""},
                                  {"(float)", ""},  {"(double)", ""}, {"(bool)", ""},   {"(string)", ""}};

constexpr Remplacement fonctions_math[] = {{"Math.Ceiling(", "Math.ceil("}, {"Math.Floor(", "Math.floor("},
                                           {"Math.Max(", "Math.max("},      {"Math.Min(", "Math.min("},
                                           {"Math.Abs(", "Math.abs("},      {"Math.Sqrt(", "Math.sqrt("},
                                           {"Math.Round(", "Math.round("}};

const std::array pipeline = std::to_array<Passe>({
    // C# forms the passes below do not expect go first: then none of them meets "#region", "0.5f" or
    // «Func < int, bool >», and no type keyword of a constant becomes "let".
    comment_preprocessor_lines,
    strip_numeric_suffixes,
    join_spaced_generics,
    strip_delegate_casts,                                                               // 1
    Remplacement{"(Action)", ""},                                                       // 2
    declare_constants,
    transpile_rectangular_arrays,
    strip_lambda_parameter_types,
    transpile_typed_catch,
    transpile_implicit_arrays,
    declare_typed_variables,                                                            // 3
    declare_class_typed_variables,                                                      // 4
    declare_array_variables,                                                            // 5
    Remplacement{"new ExpandoObject()", "{}"},                                          // 6
    Remplacement{"new ExpandoObject", "{}"},                                            // 7
    transpile_memory_watchers,                                                          // 8
    transpile_object_initializer,                                                       // 9
    Remplacement{"__SKIP__", "new "},                                                   // 10
    transpile_dictionary_initializers,                                                  // 11
    Remplacement{"__DICTSKIP__", "new "},                                               // 12
    Remplacement{"new Dictionary<", "new Map<"},                                        // 13
    [](std::string_view t) { return strip_generic_args(t, "Map"); },                    // 14
    transpile_list_initializer,                                                         // 15
    [](std::string_view t) { return strip_generic_args(t, "List"); },                   // 16
    Remplacement{"new List()", "[]"},                                                   // 17
    Remplacement{"new List ()", "[]"},                                                  // 18
    transpile_hashset_initializers,                                                     // 19
    Remplacement{"new HashSet<", "new Set<"},                                           // 20
    [](std::string_view t) { return strip_generic_args(t, "Set"); },                    // 21
    [](std::string_view t) { return strip_generic_args(t, "Stack"); },                  // 22
    Remplacement{"new Stack()", "[]"},                                                  // 23
    Remplacement{"new Stack ()", "[]"},                                                 // 24
    Remplacement{".Push(", ".push("},                                                   // 25
    Remplacement{".Pop()", ".pop()"},                                                   // 26
    Remplacement{".Peek()", ".slice(-1)[0]"},                                           // 27
    Remplacement{"new StringBuilder()", "''"},                                          // 28
    Remplacement{"new StringBuilder", "''"},                                            // 29
    transpile_tuples,                                                                   // 30
    Table{membres_tuple},                                                               // 31
    Table{types_tableaux},                                                              // 32
    transpile_array_allocations,                                                        // 33
    transpile_foreach,                                                                  // 34
    RemplacementNom{"var.Key", "__kv.Key"},                                             // 35
    RemplacementNom{"var.Value", "__kv.Value"},                                         // 36
    Remplacement{".Count()", ".length"},                                                // 37
    RemplacementNom{".Count", ".length"},                                               // 38
    Remplacement{".Length()", ".length"},                                               // 39
    RemplacementNom{".Length", ".length"},                                              // 40
    Remplacement{".Clear()", ".clear()"},                                               // 41
    Remplacement{".RemoveRange(", ".splice("},                                          // 42
    RemplacementNom{"String.Empty", "\"\""},                                            // 43
    RemplacementNom{"string.Empty", "\"\""},                                            // 44
    Remplacement{".Equals(", "?.equals("},                                              // 45
    transpile_verbatim_strings,                                                         // 46
    RemplacementNom{"DateTime.Now", "new Date()"},                                      // 47
    RemplacementNom{"DateTime.UtcNow", "new Date()"},                                   // 48
    transpile_date_seconds,                                                             // 49
    Remplacement{".AddMilliseconds(", ".addMilliseconds("},                             // 50
    Remplacement{".AddSeconds(", ".addSeconds("},                                       // 51
    RemplacementNom{"IntPtr.Zero", "0"},                                                // 52
    transpile_intptr_add,                                                               // 53
    transpile_default_values,                                                           // 54
    Casts{casts},                                                                       // 55
    transpile_using,                                                                    // 56
    transpile_event_handlers,                                                           // 57
    Noms{fonctions_math},                                                               // 58
    RemplacementNom{"Convert.ToInt32(", "parseInt("},                                   // 59
    RemplacementNom{"Convert.ToDouble(", "parseFloat("},                                // 60
    RemplacementNom{"Convert.ToBoolean(", "Boolean("},                                  // 61
    RemplacementNom{"Convert.ToString(", "String("},                                    // 62
    RemplacementNom{"Convert.ToByte(", "parseInt("},                                    // 63
    RemplacementNom{"Convert.FromBase64String(", "atob("},                              // 64
    RemplacementNom{"Console.WriteLine(", "print("},                                    // 65
    RemplacementNom{"Console.Write(", "print("},                                        // 66
    Remplacement{"return;", "return null;"},                                            // 67
    // 68: " ?? " stays: JavaScript has the same operator, and "||" would also replace 0, "" and false
    // (and the "??" wildcards of signature strings must stay as they are).
    strip_as_casts,                                                                     // 69
    RemplacementNom{"System.IO.StreamWriter", "__StreamWriterStub"},                    // 70
    RemplacementNom{"Directory.Exists(", "__dir_exists("},                              // 71
    RemplacementNom{"Directory.CreateDirectory(", "__dir_create("},                     // 72
    RemplacementNom{"MemPageType.MEM_MAPPED", "0x40000"},                               // 73
    RemplacementNom{"MemPageType.MEM_PRIVATE", "0x20000"},                              // 74
    RemplacementNom{"MemPageType.MEM_IMAGE", "0x1000000"},                              // 75
    RemplacementNom{"MemPageState.MEM_COMMIT", "0x1000"},                               // 76
    Remplacement{"(UIntPtr)", ""},                                                      // 77
    Remplacement{".ToString(\"T\")", ".toLocaleTimeString()"},                          // 78
    Remplacement{".ToString(\"t\")", ".toLocaleTimeString()"},                          // 79
    Remplacement{".ToString(", "?.ToString("},                                          // 80
    [](std::string_view t) { return unwrap_call(t, "new EntryWrittenEventHandler("); }, // 81
    [](std::string_view t) { return unwrap_call(t, "new EventHandler("); },            // 82
    RemplacementNom{"LiveSplit.Model.Input.EventHandlerT<", ""},                        // 83
    RemplacementNom{"EventHandler<", ""},                                               // 84
    strip_generic_cast_leftovers,                                                       // 85
    fill_empty_parentheses,                                                             // 86
    RemplacementCode{" out ", " "},                                                     // 87
    RemplacementCode{" ref ", " "},                                                     // 88
    RemplacementCode{" in ", " "},                                                      // 89
    RemplacementCode{"(out ", "("},                                                     // 90
    RemplacementCode{"(ref ", "("},                                                     // 91
    RemplacementCode{"(in ", "("},                                                      // 92
    RemplacementCode{",out ", ","},                                                     // 93
    RemplacementCode{",ref ", ","},                                                     // 94
    RemplacementCode{",in ", ","},                                                      // 95
    RemplacementCode{" params ", " "},                                                  // 96
    RemplacementCode{"(params ", "("},                                                  // 97
    transpile_nameof,                                                                   // 98
    strip_generic_call_args,                                                            // 99
    strip_named_arguments,                                                              // 100
});

struct Appliquer {
    std::string_view texte;
    std::string operator()(const Remplacement& r) const { return remplacer_tout(texte, r.de, r.par); }
    std::string operator()(const RemplacementCode& r) const { return remplacer_dans_le_code(texte, r.de, r.par); }
    std::string operator()(const RemplacementNom& r) const { return remplacer_nom_entier(texte, r.de, r.par); }
    std::string operator()(const Table& table) const {
        std::string resultat(texte);
        for (const auto& r : table) resultat = remplacer_tout(resultat, r.de, r.par);
        return resultat;
    }
    std::string operator()(const Noms& noms) const {
        std::string resultat(texte);
        for (const auto& r : noms.table) resultat = remplacer_nom_entier(resultat, r.de, r.par);
        return resultat;
    }
    std::string operator()(const Casts& c) const {
        std::string resultat(texte);
        for (const auto& r : c.table) resultat = remplacer_hors_appel(resultat, r.de, r.par);
        return resultat;
    }
    std::string operator()(Fonction f) const { return f(texte); }
};

}  // namespace

std::string transpiler_code(std::string_view code) {
    std::string texte(code);
    for (const auto& passe : pipeline) texte = std::visit(Appliquer{texte}, passe);
    return texte;
}

}  // namespace speedrun
