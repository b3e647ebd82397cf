#include <gtest/gtest.h>

#include "features/speedrun/engine/transpiler/cas_passe.hpp"
#include "features/speedrun/engine/transpiler/passes.hpp"

using namespace speedrun::transpiler;

TEST(TranspilerDeclarations, CastsDeDelegues) {
    verifier(strip_delegate_casts, {
                                       {"(Func<int, bool>) f", "f"},
                                       {"(System.Collections.Generic.List<int>)list", "list"},
                                       {"(Action) handler", "handler"},
                                       {"(Action)", ""},
                                       {"x = (EventHandler)\n h", "x = h"},
                                       {"(CheckBox)c", "c"},
                                       {"(Func<int>", "(Func<int>"},
                                       {"(Func<int>>)x", "(Func<int>>)x"},
                                       {"(Foo)x", "(Foo)x"},
                                       {"(int)x", "(int)x"},
                                       // blanks before the ")" still close a cast
                                       {"( Bar<T> ) y", "y"},
                                       {"( Bar<T>) y", "y"},
                                       {"(Func<string, Tuple<string, string>> )(f)", "(f)"},
                                       {"(a < b)", "(a < b)"},
                                       {"(a<b)", "(a<b)"},
                                       {"(a<b>)(c)", "(c)"},
                                   });
}

TEST(TranspilerDeclarations, VariablesTypees) {
    verifier(declare_typed_variables, {
                                          {" int x = 5;", " let x = 5;"},
                                          {"for (int i = 0;", "for (let i = 0;"},
                                          {"foreach (var x in", "foreach (let x in"},
                                          {"\tvar y = 1;", "\tlet y = 1;"},
                                          {"\tvars.x = 1;", "\tvars.x = 1;"},
                                          {"int x = 1;", "let x = 1;"},
                                          {"a;\nstring s = t;\r\nvar u = 1;", "a;\nlet s = t;\r\nlet u = 1;"},
                                          {"interval = 1;", "interval = 1;"},
                                          {" int[] a; int? b; (int, int)", " int[] a; int? b; (int, int)"},
                                          {" string s; (dynamic d", " let s; (let d"},
                                      });
    verifier(declare_class_typed_variables, {
                                                {"Vector3 pos = v;", "let pos= v;"},
                                                {"List<int> items = [1];", "let items= [1];"},
                                                {"Foo<int>.Bar();", "Foo.Bar();"},
                                                {"Thread.Sleep (5);", "Thread.Sleep(5);"},
                                                {"a; Foo x = 1", "a; let x= 1"},
                                                {"Foo", "Foo"},
                                                {"x = Foo y = 1;", "x = Foo y = 1;"},
                                                {"Dictionary<string, int> d;", "let d;"},
                                                {"Foo a, b;", "let a, b;"},
                                                {"Foo Bar() { }", "Foo Bar() { }"},
                                                {"Foo x", "Foo x"},
                                                {"{ Élan e = 1; }", "{ let e= 1; }"},
                                            });
    verifier(declare_array_variables, {
                                          {"byte[] buffer = new byte[16];", "let buffer= new byte[16];"},
                                          {"return x; vars.y = 1;", "return x; vars.y = 1;"},
                                          {"string[] noms;", "let noms;"},
                                          {"a[] = b", "a= b"},
                                          {"a[]", "a[]"},
                                          {"x", "x"},
                                          {"int[] f() {}", "int[] f() {}"},
                                      });
}

TEST(TranspilerDeclarations, CastsEtReliquats) {
    verifier(strip_as_casts, {
                                 {"var p = obj as Player;", "var p = obj;"},
                                 {"x as List<int>;", "x;"},
                                 {"a as System.IO.File.x", "a"},
                                 {"a as ", "a as "},
                                 {"a as 5", "a as 5"},
                                 {"a as   ", "a as   "},
                             });
    verifier(strip_generic_cast_leftovers, {
                                               {"(int> )h", "h"},
                                               {"( a.b >)h", "h"},
                                               {"(a > b)", "(a > b)"},
                                               {"(>)", ""},
                                               {"(x", "(x"},
                                           });
    verifier(fill_empty_parentheses, {
                                         {"foo()", "foo()"},
                                         {"a.b()", "a.b()"},
                                         {"x[1]()", "x[1]()"},
                                         {"() => 1", "() => 1"},
                                         {"return Now ();", "return Now (0);"},
                                         {"= ();", "= (0);"},
                                         {"()", "(0)"},
                                         {"f(() =>x)", "f(() =>x)"},
                                         {"(()", "((0)"},
                                         {"é()", "é()"},
                                         {"= ()=", "= (0)="},
                                     });
}

TEST(TranspilerDeclarations, ArgumentsGeneriquesEtNommes) {
    verifier(strip_generic_call_args, {
                                          {"vars.Get<int>(x)", "vars.Get(x)"},
                                          {"a<b && c>(d)", "a(d)"},
                                          {"a < b", "a < b"},
                                          {"List<int> x", "List<int> x"},
                                          {"f<", "f<"},
                                          {"$x<T>()", "$x()"},
                                      });
    verifier(strip_named_arguments, {
                                        {"SetValue(index: 2, value: x)", "SetValue(2, x)"},
                                        {"f(ns::x)", "f(ns::x)"},
                                        {"f({ Key: v })", "f({ Key: v })"},
                                        {"{ Key: v }", "{ Key: v }"},
                                        {"f(a.b: 1)", "f(1)"},
                                        {"(x:", "("},
                                        {"(abc", "(abc"},
                                        {"a: b", "a: b"},
                                        // conditionals keep their branches; literals keep their text
                                        {"(a ? b: c)", "(a ? b: c)"},
                                        {"(a ? (b ? c: d): e)", "(a ? (b ? c: d): e)"},
                                        {"f(\"a: b\", n: 1)", "f(\"a: b\", 1)"},
                                        {"f(x?.y, n: 1)", "f(x?.y, 1)"},
                                        // a call inside a block or a lambda's body takes named arguments too
                                        {"if (a) { w = new StreamWriter(p, append: true); }", "if (a) { w = new StreamWriter(p, true); }"},
                                        {"l = (x => { return f(x, ignoreCase : true); });", "l = (x => { return f(x, true); });"},
                                        {"f(a, // the mode\n  mode: 2)", "f(a, // the mode\n  2)"},
                                        // only at an argument's start: a label or a member elsewhere stays
                                        {"f(a, b ? c: d)", "f(a, b ? c: d)"},
                                        {"f(new[] { x: 1 })", "f(new[] { x: 1 })"},
                                    });
}

TEST(TranspilerDeclarations, TableauxRectangulaires) {
    verifier(transpile_rectangular_arrays,
             {
                 {"string[,] S =\n{\n    { \"a\", \"A, b\" },\n    { \"c\", \"}\" },\n};\nfor (int i = 0; i < S.GetLength(0); i++) "
                  "settings.Add(S[i, 0], true, S[i, 1]);",
                  "let S = [[\"a\", \"A, b\"], [\"c\", \"}\"]];\nfor (int i = 0; i < S.length; i++) settings.Add(S[i][0], true, "
                  "S[i][1]);"},
                 {"dynamic[,] T = { { 1, null, f(2, 3) } }; x = T.GetLength(1) + T[0, g(1, 2)]; y = vars.T[0, 1]; U[0, 1];",
                  "let T = [[1, null, f(2, 3)]]; x = T[0].length + T[0][g(1, 2)]; y = vars.T[0, 1]; U[0, 1];"},
                 {"// int[,] a = { {1} };\nint[,] b;", "// int[,] a = { {1} };\nint[,] b;"},
                 {"x = \"[,] y = {\";", "x = \"[,] y = {\";"},
             });
}

TEST(TranspilerDeclarations, ParametresDeLambdasTypes) {
    verifier(strip_lambda_parameter_types,
             {
                 {"f = (string obj) => { print(obj); };", "f = (obj) => { print(obj); };"},
                 {"(Action<string>)((string obj) => x)", "(Action<string>)((obj) => x)"},
                 {"g((SignatureScanner s, string key, int[] t, int? n) => 1);", "g((s, key, t, n) => 1);"},
                 {"h((a, b) => a); k(x => x); (Dictionary<string, int> d) => d;", "h((a, b) => a); k(x => x); (Dictionary<string, int> d) => d;"},
                 {"s = \"(string o) => 1\"; m((int a) => a, (int b) => b);", "s = \"(string o) => 1\"; m((a) => a, (b) => b);"},
             });
}

TEST(TranspilerDeclarations, CatchTypesEtTableauxImplicites) {
    verifier(transpile_typed_catch, {
                                        {"} catch (Exception e) {", "} catch (e) {"},
                                        {"catch(System.IO.IOException)\n{", "catch (__exception)\n{"},
                                        {"catch (IOException) {} catch {}", "catch (__exception) {} catch {}"},
                                        {"mycatch (A b); \"catch (A b)\"", "mycatch (A b); \"catch (A b)\""},
                                        {"catch (A b c)", "catch (A b c)"},
                                    });
    verifier(transpile_implicit_arrays, {
                                            {"vars.S = new[] { \"a}\", \"b\" };", "vars.S = [ \"a}\", \"b\" ];"},
                                            {"f(new[]{1, 2})", "f([1, 2])"},
                                            {"new[] x; // new[] { 1 }", "new[] x; // new[] { 1 }"},
                                        });
}
