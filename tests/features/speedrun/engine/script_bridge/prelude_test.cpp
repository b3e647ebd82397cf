// CTest labels: tsan
// The compatibility prelude in the engine's own script context: each family of C# helpers, case by case,
// as JSON texts of what a script gets.
#include <gtest/gtest.h>

#include <filesystem>

#include <fmt/format.h>

#include "aides/aides.hpp"
#include "aides/capture_journal.hpp"
#include "features/speedrun/engine/script_bridge/contexte_js.hpp"
#include "features/speedrun/engine/script_bridge/natifs.hpp"
#include "features/speedrun/engine/script_bridge/pont_script.hpp"
#include "features/speedrun/engine/script_bridge/prelude.hpp"

using namespace speedrun;

namespace {

struct Cas {
    std::string_view expression;
    std::string_view attendu;  // JSON text, or "throws: <message>"
};

class Prelude : public testing::Test {
protected:
    // The JSON text of the expression's value in the context, or what it threw.
    std::string js(std::string_view expression) {
        const auto r = pont.contexte->evaluer(
            fmt::format("(function () {{ try {{ return JSON.stringify({}); }} catch (e) {{ return 'throws: ' + e.message; }} }})()",
                        expression),
            std::chrono::milliseconds(1000));
        if (!r) return "erreur: " + r.error();
        return pont.contexte->texte(*r).value_or("?");
    }

    void verifier(std::initializer_list<Cas> cas) {
        for (const auto& c : cas) EXPECT_EQ(js(c.expression), c.attendu) << c.expression;
    }

    const aides::CaptureJournal journal;
    PontScript pont = creer_contexte_js(prelude_asl());
};

}  // namespace

TEST_F(Prelude, ChargeeEnEntierSansRienEnumerer) {
    EXPECT_TRUE(journal.contient("[ASL Script] [ASL Runtime] API de compatibilité chargée"));
    EXPECT_FALSE(journal.contient("Erreur initialisation API JS"));
    verifier({
        {"__asl_api_loaded", "true"},
        // A script's own for…in meets its own keys only, whatever the prelude added to the prototypes.
        {"(function () { var k = []; for (var x in {a: 1}) k.push(x); for (var y in [5]) k.push(y); "
         "for (var z in 'b') k.push(z); for (var w in new Map([['c', 1]])) k.push(w); for (var v in new Date(0)) k.push(v); "
         "return k; })()",
         R"(["a","0","0","c"])"},
        {"Object.keys(new MemoryWatcher(new DeepPointer(1)))", R"(["Pointer","Type","Name","Enabled","Current","Old","Changed"])"},
        {"[typeof print, typeof __natif_deref, typeof __dir_exists, typeof __dir_create, typeof __file_write]",
         R"(["function","function","undefined","undefined","undefined"])"},
    });
}

TEST_F(Prelude, TextesNombresEtConversions) {
    verifier({
        {"'abcdef'.Substring(2, 3)", R"("cde")"},
        {"'abcdef'.Substring(-1)", R"("abcdef")"},
        {"'abc'.substr(-2)", R"("bc")"},
        {"['ab'.EndsWith('xab'), string.EndsWith('ab', 'xab'), string.EndsWith(null, 'a'), 'abc'.StartsWith('ab')]",
         "[false,false,false,true]"},
        {"['abc'.Contains('b'), string.Contains(null, 'b'), 'abc'.equals('abc'), 'abc'.Equals(1)]", "[true,false,true,false]"},
        {"string.Join(', ', 'a', 'b', 'c')", R"("a, b, c")"},
        {"string.Join('-', ['x', 'y'])", R"("x-y")"},
        {"string.Format('{0}-{1}', 1, 2)", R"("1-2")"},
        {"string.Format('{0}|{2}|{0:F2}', 'a')", R"("a||{0:F2}")"},
        {"[string.IsNullOrEmpty(''), string.IsNullOrEmpty(null), string.IsNullOrWhiteSpace(' \\t'), string.IsNullOrEmpty('a')]",
         "[true,true,true,false]"},
        {"[string.Compare('a', 'b'), string.Compare('b', 'a'), string.Compare('a', 'a')]", "[-1,1,0]"},
        {"[string.Substring('abcdef', -2, 1), string.Substring('abcdef', -2), string.Trim(null), string.ToInt32('12ab')]",
         R"(["e","abcdef",null,12])"},
        {"'a,b;c'.Split([',', ';'])", R"(["a","b","c"])"},
        {"['a.b'.Split('.'), 'a b'.Split(null), 'a|b'.Split(['|'])]", R"([["a","b"],["a b"],["a","b"]])"},
        {"['42'.PadLeft(5, '0'), 'x'.PadRight(3), 'long'.PadLeft(2, '0'), ' a '.TrimStart(), ' a '.TrimEnd()]",
         R"(["00042","x  ","long","a "," a"])"},
        {"[Convert.ToBoolean('TRUE'), Convert.ToBoolean(0), Boolean(1), Convert.ToInt32('7.9'), Convert.ToDouble('x'), "
         "Convert.ToByte('257')]",
         "[true,false,true,7,0,1]"},
        {"(function () { var h = {}; var a = Int32.TryParse('42', h); var g = {}; var b = Int32.TryParse('abc', g); "
         "return [a, h.val, b, g.val === undefined]; })()",
         "[true,42,false,true]"},
        {"[isNaN(Int32.Parse('abc')), UInt32.Parse('-1'), UInt32.Parse('x'), Double.Parse('1.5'), Boolean.Parse('True'), "
         "Boolean.Parse('TRUE')]",
         "[true,4294967295,0,1.5,true,false]"},
        {"[(255).ToString('X4'), (255).ToString('x'), (-1).ToString('X'), (1.5).ToString(), 'a'.ToString(), true.ToString()]",
         R"(["00FF","ff","FFFFFFFF","1.5","a","True"])"},
        {"[Math.Round(2.5), Math.Ceiling(1.2), Math.Max(1, 3), (5).equals('5'), true.Equals(1)]", "[3,2,3,true,true]"},
        {"[Encoding.UTF8.GetString([0xC3, 0xA9]), Encoding.UTF8.GetString([0xFF]).charCodeAt(0), Encoding.UTF8.GetString(null)]",
         R"(["é",255,""])"},
        {"[Encoding.UTF8.GetBytes('aé€'), Encoding.ASCII.GetString([0xC1, 0x42])]", R"([[97,195,169,226,130,172],"AB"])"},
        // C#'s FromBase64String becomes atob: the decoded bytes, not the Base64 text.
        {"[atob('aGVsbG8='), atob('aGk')]", R"(["hello","hi"])"},
        {"atob('@@')", "throws: atob: texte Base64 invalide"},
        {"(function () { var a = new Vector3f(1, 2, 2), b = new Vector3f(); "
         "return [a.Distance(b), a.DistanceXY(b), String(a), b.Z]; })()",
         R"([3,2.23606797749979,"1 2 2",0])"},
        {"[new ExpandoObject(), ExpandoObject()]", "[{},{}]"},
        {"(function () { try { throw new Exception('Sigscan failed!'); } catch (e) { return [e.message, e instanceof Error, "
         "String(e)]; } })()",
         R"(["Sigscan failed!",true,"Exception: Sigscan failed!"])"},
        {"[new NullReferenceException().message, new InvalidOperationException('x') instanceof Error]",
         R"(["NullReferenceException",true])"},
        {"[int.Parse('3'), bool.Parse('True'), float.Parse('1.5'), uint.Parse('7'), double.Parse('2')]", "[3,true,1.5,7,2]"},
        {"[TimingMethod.RealTime, TimingMethod.GameTime]", "[0,1]"},
    });
}

TEST_F(Prelude, AccesMemoire) {
    // A memory read that answers from a table, as the runner's callback does while a game is attached.
    ASSERT_TRUE(evaluer_script(pont, R"(
globalThis.lectures = [];
globalThis.memoire = {};
globalThis.lecteur = function (module, base, offsets, type, game, extra) {
  lectures.push([module, base, offsets, type, extra === undefined ? null : extra]);
  var v = memoire[base];
  return v === undefined ? null : v;
};)"));
    verifier({
        {"new DeepPointer('jeu.exe', 0x10, [4, 8])", R"({"module":"jeu.exe","base":16,"offsets":[4,8]})"},
        {"new DeepPointer('jeu.exe', 0x10, 4, 8)", R"({"module":"jeu.exe","base":16,"offsets":[4,8]})"},
        {"new DeepPointer(0x1000, 4, 8)", R"({"module":null,"base":4096,"offsets":[4,8]})"},
        {"new DeepPointer('', 0)", R"({"module":null,"base":0,"offsets":[]})"},
        // Before a game is attached: the defaults, and watchers that never change.
        {"(function () { var p = new DeepPointer(1); return [p.Deref(null, 7), p.Deref(), p.DerefInt(), p.DerefFloat(), "
         "p.DerefString(), p.DerefBytes(null, 2)]; })()",
         R"([7,0,0,0,"",[]])"},
        {"(function () { var w = new MemoryWatcher(new DeepPointer(1)); return [w.Update(), w.Current, w.Type]; })()",
         R"([false,null,"int"])"},
        {"__mem_read_bytes(0x1000, 4)", "[0,0,0,0]"},
        {"new SigScanTarget().Signatures", "[]"},
        {"(function () { var t = new SigScanTarget(); t.AddSignature('48 8B ?? ?5'); return t.Signatures; })()",
         R"([{"Pattern":[72,139,0,0],"Mask":[false,false,true,true],"Offset":0}])"},
        {"(function () { var t = new SigScanTarget(); t.AddSignature(3, 'AA BB', 'CC', 'D'); return t.Signatures[0]; })()",
         R"({"Pattern":[170,187,204],"Mask":[false,false,false],"Offset":3})"},
        {"new SigScanTarget(1, 'FF').Signatures.length", "1"},
        {"new SignatureScanner(null, 0x1000, 16).Scan(new SigScanTarget(0, '12'))", "0"},
    });

    ASSERT_TRUE(evaluer_script(pont, "globalThis.__deref_callback = lecteur;"));
    verifier({
        {"(function () { memoire[0x20] = 5; var p = new DeepPointer('m.dll', 0x20, [8]); "
         "return [p.Deref(null, 7), p.DerefString(null), p.DerefBytes(null, 3), new DeepPointer(0x21).Deref(null, 7)]; })()",
         "[5,5,5,null]"},
        {"lectures.slice(0, 3)", R"([["m.dll",32,[8],"int",null],["m.dll",32,[8],"string",256],["m.dll",32,[8],"bytes",3]])"},
        // First update: no change reported; then a new value changes, the same one does not, null keeps both.
        {"(function () { var w = new MemoryWatcher(new DeepPointer('m.dll', 0x30), 'short'); var r = [];"
         "memoire[0x30] = 1; r.push(w.Update(), w.Old, w.Current);"
         "memoire[0x30] = 2; r.push(w.Update(), w.Changed, w.Old, w.Current);"
         "r.push(w.Update(), w.Changed); memoire[0x30] = undefined; r.push(w.Update(), w.Old, w.Current);"
         "w.Enabled = false; memoire[0x30] = 9; r.push(w.Update(), w.Current);"
         "w.Enabled = true; w.Reset(); r.push(w.Current, w.Update(), w.Current); return r; })()",
         "[false,null,1,true,true,1,2,false,false,false,2,2,false,2,null,false,9]"},
        {"(function () { lectures.length = 0; memoire[0x1000] = 'x'; var w = new StringWatcher(0x1000); w.Update(); "
         "new MemoryWatcher(0x1000, 'byte').Update(); return [w.Current, lectures]; })()",
         R"(["x",[[null,4096,[],"string",256],[null,4096,[],"byte",null]]])"},
        {"(function () { var l = new MemoryWatcherList(), w = new MemoryWatcher(new DeepPointer(0x40)); w.Name = 'Progress';"
         "l.Add(w); var avant = [l.Progress === w, l.getByName('Progress') === w, l.Count, l.length];"
         "memoire[0x40] = 3; l.UpdateAll(null); memoire[0x40] = 4; l.UpdateAll(null); avant.push(w.Changed, Object.keys(l));"
         "l.ResetAll(); avant.push(w.Current); l.Clear(); avant.push(l.Progress === undefined, l.Count, l.getByName('Progress') === undefined);"
         "var autre = new MemoryWatcherList(); autre.AddRange([w, new MemoryWatcher(1)]); l.AddRange(autre); l.AddRange(null);"
         "avant.push(l.length); return avant; })()",
         R"([true,true,1,1,true,["Progress"],null,true,0,true,2])"},
        {"(function () { var l = new MemoryWatcherList(), w = new MemoryWatcher(1); w.Name = 'Add'; l.Add(w); "
         "return [typeof l.Add, l.getByName('Add') === w]; })()",
         R"(["function",true])"},
    });
    ASSERT_TRUE(evaluer_script(pont, "globalThis.__deref_callback = null;"));
}

TEST_F(Prelude, CollectionsEtRequetes) {
    verifier({
        {"(function () { var a = [3, 1, 2]; return [a.OrderBy(function (x) { return x; }), a, "
         "a.OrderByDescending(function (x) { return x; })]; })()",
         "[[1,2,3],[3,1,2],[3,2,1]]"},
        {"[].First()", "throws: Sequence contains no elements"},
        {"[1].First(function (x) { return x > 1; })", "throws: Sequence contains no matching element"},
        {"[[].FirstOrDefault(), [1].FirstOrDefault(function (x) { return x > 1; }), [4, 5].FirstOrDefault()]", "[null,null,4]"},
        {"[[1, 2, 3].Last(), [].LastOrDefault(), [1, 2, 3].LastOrDefault(function (x) { return x < 3; })]", "[3,null,2]"},
        {"[].Last()", "throws: Sequence contains no elements"},
        {"[1, 2].Single()", "throws: Sequence contains 0 or more than 1 element"},
        {"[[1, 2].Single(function (x) { return x > 1; }), [1, 2].SingleOrDefault(), [7].SingleOrDefault()]", "[2,null,7]"},
        {"[{a: 1}, {a: 1}, 1, '1'].Distinct()", R"([{"a":1},1,"1"])"},
        {"[[1, 2].ElementAtOrDefault(5), [1, 2].ElementAt(1), [1, 2].ElementAtOrDefault(-1)]", "[null,2,null]"},
        {"(function () { var a = [1, 2, 3, 4]; return [a.Where(function (x) { return x % 2; }), a.Select(function (x) { return x * 2; }), "
         "a.Any(), [].Any(), a.All(function (x) { return x > 0; }), a.Count(function (x) { return x > 2; }), a.Contains(3), "
         "a.Contains('3'), a.Skip(3), a.Take(1), a.Reverse(), a, a.Concat([5]).length]; })()",
         "[[1,3],[2,4,6,8],true,false,true,2,true,false,[4],[1],[4,3,2,1],[1,2,3,4],5]"},
        {"(function () { var a = [1]; a.AddRange([2, 3]); a.AddRange(null); a.Add(4); var b = a.ToList(); a.clear(); "
         "return [a, b]; })()",
         "[[],[1,2,3,4]]"},
        {"(function () { var l = new List(new Set([1, 2])); l.Add(3); var r = [l.slice(), l.Count, l.Remove(2), l.Remove(9), l.Count];"
         "l.Insert(0, 0); l.RemoveAt(1); r.push(l.slice(), l.IndexOf(3), l.Contains(3)); l.Clear(); r.push(l.Count); return r; })()",
         "[[1,2,3],3,true,false,2,[0,3],1,true,0]"},
        {"[List([1, 2]), List({length: 2, 0: 'a', 1: 'b'}), List(null), List(false)]", R"([[1,2],["a","b"],[],[]])"},
        {"(function () { var m = new Map(); m.Add('Boss', 3); var h = {}; "
         "return [m.get('Boss'), m['Boss'], m.TryGetValue('Boss', h), h.val, m.ContainsKey('Boss'), m.TryGetValue('x', h), "
         "m.Contains('Boss'), m.Remove('Boss'), m.size]; })()",
         "[3,3,true,3,true,false,true,true,0]"},
        // What a translated foreach walks: a dictionary's pairs, any other collection's own elements
        // (a list of names, a list of arrays, a set, Keys and Values); Count read as length.
        {"(function () { var m = new Map([['a', 1], ['b', 2]]); var w = function (c) { var r = [];"
         "for (const e of __elements_parcourus(c)) r.push(e); return r; };"
         "return [w(m), w(List(['x', 'y'])), w([[1, 2]]), w(new Set([3])), w(m.Keys), w(m.Values), m.Keys.Contains('b'),"
         "List(m.Keys), m.length, new Set([1]).length]; })()",
         R"([[{"Key":"a","Value":1},{"Key":"b","Value":2}],["x","y"],[[1,2]],[3],["a","b"],[1,2],true,["a","b"],2,1])"},
        // A key named like a member of Map leaves the member alone.
        {"(function () { var m = new Map(); m.set('get', 1); m.set('size', 2); return [m.get('get'), m.size]; })()", "[1,2]"},
        {"(function () { var d = new Dictionary(); d.Add(1, 'a'); return [d.ContainsKey(1), d[1], d.Remove(1), d.Remove(1)]; })()",
         R"([true,"a",true,false])"},
        {"(function () { var s = new HashSet(); return [s.Add('a'), s.Add('a'), s.Contains('a'), s.Remove('a'), s.size]; })()",
         "[true,false,true,true,0]"},
        {"(function () { var s = new Set([1, 2, 3]); var r = [s.Add(4), s.Contains(4)]; s.ExceptWith([1]); s.UnionWith(new Set([9])); "
         "s.IntersectWith(new Set([2, 9, 4])); s.UnionWith(null); r.push(Array.from(s)); s.Clear(); r.push(s.size); return r; })()",
         "[null,true,[2,4,9],0]"},
    });
}

TEST_F(Prelude, TempsSortiesEnvironnementEtFichiers) {
    const aides::DossierTemporaire dossier;
    aides::ecrire_fichier(dossier.chemin() / "notes.txt", "un\r\ndeux\ntrois");
    definir_dossier_script(dossier.chemin());  // the files a script reads sit beside it
    const std::string chemin = (dossier.chemin() / "notes.txt").string();
    const std::string nouveau = (dossier.chemin() / "nouveau").string();
    ASSERT_TRUE(evaluer_script(pont, "globalThis.__maintenant = 1000; Date.now = function () { return __maintenant; };"));
    verifier({
        {"(function () { var s = new Stopwatch(); s.Start(); __maintenant += 250; s.Stop(); __maintenant += 1000; "
         "var r = [s.ElapsedMilliseconds()]; s.Start(); __maintenant += 50; r.push(s.ElapsedMilliseconds()); s.Reset(); "
         "r.push(s.ElapsedMilliseconds()); var n = Stopwatch.StartNew(); __maintenant += 5; r.push(n.ElapsedMilliseconds()); "
         "return r; })()",
         "[250,300,0,5]"},
        {"(function () { var t = TimeSpan.FromMilliseconds(1500); return [t.TotalSeconds, t.TotalMilliseconds(), "
         "TimeSpan.FromSeconds(2).TotalSeconds, new TimeSpan().TotalSeconds]; })()",
         "[1.5,1500,2,0]"},
        // A gameTime block answering a time span gives the engine its seconds.
        {"{result: TimeSpan.FromSeconds(12.5)}", R"({"result":12.5})"},
        {"[TimeSpan.Zero.TotalSeconds, TimeSpan.FromSeconds(1) + TimeSpan.FromMilliseconds(500), "
         "TimeSpan.FromSeconds(2) > TimeSpan.FromSeconds(1)]",
         "[0,1.5,true]"},
        {"(function () { var d = new Date(2024, 0, 1, 9, 5, 3); return [d.toLocaleTimeString(), d.ToString('T'), "
         "d.addSeconds(90).getTime() - d.getTime(), d.addMilliseconds(5).getTime() - d.getTime(), "
         "d.addMinutes(1).getTime() - d.getTime(), d.addHours(1).getTime() - d.getTime(), d.Seconds, d.toLocaleDateString(), "
         "d.equals(new Date(d.getTime())), d.equals(d.getTime() + 1)]; })()",
         R"(["09:05:03","09:05:03",90000,5,60000,3600000,3,"2024-1-1",true,false])"},
        {"[Environment.ProcessorCount, Environment.NewLine, Environment.TickCount === Environment.TickCount, "
         "Environment.GetFolderPath(Environment.SpecialFolder.LocalApplicationData) === "
         "Environment.GetFolderPath(Environment.SpecialFolder.CommonApplicationData)]",
         R"([1,"\n",true,true])"},
        {"[Path.Combine('C:/a/', '/b'), Path.Combine('a', 'b', 'c.txt'), Path.GetFileNameWithoutExtension('C:\\\\Jeux\\\\splits.lss'), "
         "Path.GetFileName('a/b\\\\c.txt'), Path.GetDirectoryName('a/b/c'), Path.GetDirectoryName('c'), Path.GetExtension('a.b/c.lss'), "
         "Path.GetExtension('c')]",
         R"(["C:/a/b","a/b/c.txt","splits","c.txt","a/b","",".lss",""])"},
        {fmt::format("[File.Exists('{0}'), File.Exists('{0}.absent'), File.ReadAllText('{0}'), File.ReadAllLines('{0}')]", chemin),
         R"([true,false,"un\r\ndeux\ntrois",["un\r","deux","trois"]])"},
        {fmt::format("[Directory.Exists('{0}'), Directory.CreateDirectory('{1}'), System.IO.Directory.Exists('{1}')]",
                     dossier.chemin().string(), nouveau),
         "[false,null,false]"},
        {fmt::format("(function () {{ var w = new __StreamWriterStub('{}', false); w.WriteLine('a'); w.Write('b'); w.Close(); "
                     "return w.__texte; }})()",
                     nouveau),
         R"("a\nb")"},
        {"(function () { var m = new MemoryStream([1, 2]); m.Write([7, 8, 9], 1, 2); var b = [0, 0, 0]; var m2 = new MemoryStream([4, 5, 6]);"
         "var n = m2.Read(b, 1, 5); return [m.ToArray(), n, b]; })()",
         "[[8,9],3,[0,4,5,6]]"},
        {"[typeof Console.WriteLine, Debug.Assert(true, 'non'), Debug.Assert(false, 'x'), Debug.WriteLine('dit')]", "[\"function\",null,null,null]"},
    });
    EXPECT_FALSE(std::filesystem::exists(nouveau));
    EXPECT_TRUE(journal.contient("[ASL Script] Assert failed: x"));
    EXPECT_TRUE(journal.contient("[ASL Script] dit"));
    EXPECT_FALSE(journal.contient("Assert failed: non"));
}

TEST_F(Prelude, ReglagesMinuterieEvenementsEtInterface) {
    verifier({
        {"(function () { var s = __creerSettings({start: true, split: false, reset: false}); var r = [s.inconnu, s.Reader.start];"
         "s.Add('boss', true, 'Boss'); s.Add('sans'); s.SetToolTip('boss', 'texte'); "
         "r.push(s.boss, s.ContainsKey('boss'), s['sans'], s.ContainsKey('sans'), 'boss' in s, 'autre' in s, s._vals.boss);"
         "s.neuf = true; r.push(s.ContainsKey('neuf'), s.neuf, s[Symbol.iterator] === undefined); return r; })()",
         "[false,true,true,true,null,true,true,false,true,true,true,true]"},
        {"__creerSettings().Reader", R"({"start":false,"split":false,"reset":false})"},
        {"(function () { var t = new TimerModel(); t.CurrentState = {x: 1}; return [t.Split(), t.Reset(), t.CurrentState]; })()",
         R"([null,null,{"x":1}])"},
        {"(function () { var timer = {OnStart: {}}; var h = function () { throw new Error('appelé'); }, g = function () {};"
         "timer.OnStart.__subscribe(h); timer.OnStart.__subscribe(g); timer.OnStart.__unsubscribe(h); timer.OnStart.__unsubscribe(h);"
         "({}).__unsubscribe(h); return [timer.OnStart.__event_handlers.length, timer.OnStart.__event_handlers[0] === g, "
         "Object.keys(timer.OnStart)]; })()",
         "[1,true,[]]"},
        {"(function () { var f = new Form(); var t = new TextBox(); t.Multiline = true; f.Controls.Add(t); f.Controls.Add(new Button());"
         "t.AppendText('ligne'); f.Text = 'Debug'; f.Load.__subscribe(function () {}); f.Show();"
         "return [f.Controls.length, f.ShowDialog(), f.Size, typeof f.FormClosing, new CheckBox().Checked, new ListBox().SelectedIndex, "
         "new ComboBox().Items.Add('a'), new PictureBox().Image, new FolderBrowserDialog().SelectedPath, "
         "Object.keys(new TableLayoutPanel()).length]; })()",
         R"([2,0,[0,0],"object",false,-1,null,null,"",27])"},
        {"[new Padding(3), new Padding().All, MessageBox.Show('a', 'b', MessageBoxButtons.OK, MessageBoxIcon.Warning), "
         "Process.Start(new ProcessStartInfo()), new ProcessStartInfo(), new EventLog().Source, Application.ExecutablePath]",
         R"([{"All":3,"Left":3,"Top":3,"Right":3,"Bottom":3},0,null,null,{"FileName":"","Arguments":""},"","./Tessaron.exe"])"},
        {"[DockStyle.Fill, PictureBoxSizeMode.Zoom, FormBorderStyle.SizableToolWindow, MessageBoxButtons.YesNoCancel, "
         "MessageBoxIcon.Question, System.Drawing.ContentAlignment.BottomRight, System.Drawing.FontStyle.Strikeout, "
         "System.Windows.Forms.ScrollBars.Both]",
         R"(["Fill",4,6,3,4,1024,8,3])"},
        {"(function () { var c = System.Drawing.Color.FromArgb(0x80FF0000 | 0); var d = System.Drawing.Color.FromArgb(1, 2, 3);"
         "var e = System.Drawing.Color.FromArgb(4, 5, 6, 7); return [c.A, c.R, c.G, c.B, c.ToString(), d.ToString(), e.A, e.ToString()]; })()",
         R"([255,255,0,0,"#ff0000","#010203",4,"#050607"])"},
        {"[new System.Drawing.Point(1, 2), new System.Drawing.Size(3, 4), new System.Drawing.Font('Arial', 9), "
         "System.IO.File === File, System.Text.Encoding === Encoding, System.Diagnostics.Stopwatch === Stopwatch]",
         R"([{"X":1,"Y":2},{"Width":3,"Height":4},{"FontFamily":"Arial","Name":"Arial","Size":9},true,true,true])"},
    });
}
