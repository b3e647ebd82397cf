#!/usr/bin/env python3
"""Counts what a test run did and prints its closing line, "N passed, N failed, N skipped".

    compter_resultats.py [--ci] [--ctest NOM=rapport.xml …] [--vitest rapport.json] [--check STATUT]
    compter_resultats.py --essai     (checks the counting on made-up reports)

--ctest: a CTest JUnit report, NOM naming the run in the messages (a run under another locale, under
ThreadSanitizer…); a missing or unreadable report counts as one failure. --vitest: Vitest's JSON report.
--check: svelte-check's exit status (0 passed, anything else failed).

A CTest test that runs a GoogleTest suite ("Suite.* [binary]", one process for its cases) counts each of its cases
from the suite's output: a case passed, failed or skipped on its own result line, a case that began and
never ended failed, and a suite whose process failed with every case that ended passing fails once more
(a sanitizer's report at exit, a time-out, a crash between two cases).

A skipped test says why; with --ci (the CI run) a skip is a failure unless its reason starts with
RAISON_MACHINE, which a test writes for a limit of the machine that no run can lift (a kernel feature, a
hard limit set above it). A peer that the scripts install and that does not start is no such limit: its
tests fail. A test CTest could not start (missing resources, missing executable) is a failure.
Prints one line per failed or skipped test with its reason, then the closing line; exits 1 when anything
failed.
"""
import json
import re
import sys
import tempfile
import xml.etree.ElementTree as ET
from dataclasses import dataclass, field
from pathlib import Path

RAISON_MACHINE = "hors de portée de la machine : "


@dataclass
class Bilan:
    passes: int = 0
    echecs: list[str] = field(default_factory=list)
    sautes: list[str] = field(default_factory=list)


def raison_saut(sortie: str) -> str:
    """GoogleTest's skip message: the lines between "…: Skipped" and "[  SKIPPED ]"."""
    lignes = sortie.splitlines()
    for i, ligne in enumerate(lignes):
        if ligne.rstrip().endswith(": Skipped"):
            suite = []
            for autre in lignes[i + 1:]:
                if autre.startswith("[  SKIPPED ]"):
                    break
                suite.append(autre.strip())
            return " ".join(s for s in suite if s) or "sans raison donnée"
    return "sans raison donnée"


def raison_echec(sortie: str) -> str:
    """The first words of GoogleTest's first failure (what the assertion said, past its own lines), or of a
    sanitizer's report; empty when the output names none."""
    lignes = sortie.splitlines()
    for i, ligne in enumerate(lignes):
        if any(m in ligne for m in ("ThreadSanitizer:", "AddressSanitizer:", "LeakSanitizer:", "runtime error:")):
            return ligne.strip()[:200]
        if ligne.rstrip().endswith(": Failure"):
            for autre in lignes[i + 1:]:
                texte = autre.strip()
                if texte and not texte.startswith(("Value of:", "Actual:", "Expected:", "Which is:")):
                    return texte[:200]
        if "C++ exception with description" in ligne:
            return ligne.strip()[:200]
    return ""


def compter_saut(bilan: Bilan, test: str, raison: str, ci: bool) -> None:
    if ci and not raison.startswith(RAISON_MACHINE):
        bilan.echecs.append(f"{test} : sauté, refusé en CI ({raison})")
    else:
        bilan.sautes.append(f"{test} : {raison}")


# A CTest test that runs a whole suite (cmake/SuitesGoogleTest.cmake).
SUITE = re.compile(r"^\S+\.\* \[\w+\]$")
# GoogleTest's lines: a case begins, a case ends with its result and its time (a failed case of a
# parameterized suite also names its parameter).
DEBUT_CAS = re.compile(r"^\[ RUN      \] (\S+)$")
FIN_CAS = re.compile(r"^\[ +(OK|FAILED|SKIPPED) +\] (\S+?)(?:, where .*)? \(\d+ ms\)$")


def lire_suite(bilan: Bilan, prefixe: str, nom_test: str, sortie: str, reussi: bool, ci: bool) -> None:
    """The cases of a suite run in one process, from their lines in its output."""
    en_cours, lignes_cas, echecs_avant, lus = None, [], len(bilan.echecs), 0
    for ligne in sortie.splitlines():
        ligne_nue = ligne.rstrip()
        if (debut := DEBUT_CAS.match(ligne_nue)) is not None:
            if en_cours is not None:
                bilan.echecs.append(f"{prefixe}{en_cours} : sans ligne de résultat")
            en_cours, lignes_cas = debut.group(1), []
            continue
        if en_cours is None:
            continue
        fin = FIN_CAS.match(ligne_nue)
        if fin is None or fin.group(2) != en_cours:
            lignes_cas.append(ligne)
            continue
        test, texte = prefixe + en_cours, "\n".join(lignes_cas + [ligne])
        lus += 1
        if fin.group(1) == "OK":
            bilan.passes += 1
        elif fin.group(1) == "SKIPPED":
            compter_saut(bilan, test, raison_saut(texte), ci)
        else:
            raison = raison_echec(texte)
            bilan.echecs.append(f"{test} : {raison}" if raison else test)
        en_cours = None
    if en_cours is not None:
        raison = raison_echec("\n".join(lignes_cas))
        bilan.echecs.append(f"{prefixe}{en_cours} : interrompu" + (f" ({raison})" if raison else ""))
    elif not reussi and len(bilan.echecs) == echecs_avant:
        raison = raison_echec(sortie)
        bilan.echecs.append(f"{prefixe}{nom_test} : en échec hors de ses cas" + (f" ({raison})" if raison else ""))
    elif lus == 0:
        bilan.echecs.append(f"{prefixe}{nom_test} : aucun cas dans sa sortie")


def lire_ctest(bilan: Bilan, nom: str, chemin: Path, ci: bool) -> None:
    prefixe = f"[{nom}] " if nom else ""
    try:
        racine = ET.parse(chemin).getroot()
    except (OSError, ET.ParseError) as erreur:
        bilan.echecs.append(f"{prefixe}rapport CTest illisible ({chemin}) : {erreur}")
        return
    for cas in racine.iter("testcase"):
        test = prefixe + (cas.get("name") or "?")
        statut = cas.get("status")
        saut = cas.find("skipped")
        sortie = cas.findtext("system-out") or ""
        if SUITE.match(cas.get("name") or "") and statut in ("run", "fail"):
            lire_suite(bilan, prefixe, cas.get("name"), sortie, statut == "run" and cas.find("failure") is None, ci)
        elif statut == "run" and cas.find("failure") is None:
            bilan.passes += 1
        elif statut == "notrun" and saut is not None and saut.get("message") in ("SKIP_REGULAR_EXPRESSION_MATCHED", "Disabled"):
            raison = raison_saut(sortie) if saut.get("message") != "Disabled" else "désactivé"
            compter_saut(bilan, test, raison, ci)
        elif statut == "notrun":
            message = saut.get("message") if saut is not None else "non lancé"
            bilan.echecs.append(f"{test} : non lancé ({message})")
        else:
            raison = raison_echec(sortie)
            bilan.echecs.append(f"{test} : {raison}" if raison else test)


def lire_vitest(bilan: Bilan, chemin: Path, ci: bool) -> None:
    try:
        rapport = json.loads(chemin.read_text())
    except (OSError, ValueError) as erreur:
        bilan.echecs.append(f"[vitest] rapport illisible ({chemin}) : {erreur}")
        return
    for fichier in rapport.get("testResults", []):
        for cas in fichier.get("assertionResults", []):
            nom = f"[vitest] {Path(fichier.get('name', '')).name} › {cas.get('fullName', '?')}"
            statut = cas.get("status")
            if statut == "passed":
                bilan.passes += 1
            elif statut in ("pending", "skipped", "todo", "disabled"):
                (bilan.echecs if ci else bilan.sautes).append(f"{nom} : {statut}" + (", refusé en CI" if ci else ""))
            else:
                bilan.echecs.append(nom)
        # A file that failed to load has no cases but fails all the same.
        if fichier.get("status") == "failed" and not fichier.get("assertionResults"):
            bilan.echecs.append(f"[vitest] {fichier.get('name', '?')} : {fichier.get('message', 'échec au chargement')}")
    if not rapport.get("success", False) and not bilan.echecs:
        bilan.echecs.append("[vitest] exécution en échec")


def compter(arguments: list[str]) -> tuple[Bilan, str]:
    ci = "--ci" in arguments
    bilan = Bilan()
    i = 0
    while i < len(arguments):
        option = arguments[i]
        if option == "--ctest":
            nom, _, chemin = arguments[i + 1].rpartition("=")
            lire_ctest(bilan, nom, Path(chemin), ci)
            i += 2
        elif option == "--vitest":
            lire_vitest(bilan, Path(arguments[i + 1]), ci)
            i += 2
        elif option == "--check":
            if arguments[i + 1] == "0":
                bilan.passes += 1
            else:
                bilan.echecs.append("svelte-check")
            i += 2
        else:
            i += 1
    lignes = [f"ÉCHEC  {e}" for e in bilan.echecs] + [f"SAUTÉ  {s}" for s in bilan.sautes]
    lignes.append(f"{bilan.passes} passed, {len(bilan.echecs)} failed, {len(bilan.sautes)} skipped")
    return bilan, "\n".join(lignes)


# Made-up reports and what the counting must make of them.
CTEST_ESSAI = """<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="essai" tests="6">
  <testcase name="Unite.Passe" status="run"><system-out>ok</system-out></testcase>
  <testcase name="ObsPair.ConnexionReelle" status="fail"><failure message=""/>
    <system-out>obs_reel.cpp:40: Failure
OBS ne démarre pas : OBS introuvable : /bin/absent</system-out></testcase>
  <testcase name="Audio.AvecObs" status="notrun"><skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
    <system-out>audio_obs_peer_test.cpp:43: Skipped
obs absent
[  SKIPPED ] Audio.AvecObs (0 ms)</system-out></testcase>
  <testcase name="Fichier.Seccomp" status="notrun"><skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
    <system-out>fichier_atomique_test.cpp:78: Skipped
hors de portée de la machine : seccomp indisponible ici
[  SKIPPED ] Fichier.Seccomp (1 ms)</system-out></testcase>
  <testcase name="Fenetre.Lourde" status="notrun"><skipped message="Insufficient resources"/>
    <system-out>Insufficient resources for test Fenetre.Lourde</system-out></testcase>
  <testcase name="Reseau.Passe" status="run"><system-out>ok</system-out></testcase>
  <testcase name="Parcours.* [gui]" status="fail"><failure message=""/>
    <system-out>[==========] Running 4 tests from 1 test suite.
[ RUN      ] Parcours.Premier
[       OK ] Parcours.Premier (812 ms)
[ RUN      ] Parcours.Deuxieme
parcours_gui_test.cpp:12: Failure
la carte ne s'ouvre pas
[  FAILED  ] Parcours.Deuxieme (90 ms)
[ RUN      ] Parcours.Taille/1920x1080
parcours_gui_test.cpp:20: Failure
texte coupé
[  FAILED  ] Parcours.Taille/1920x1080, where GetParam() = (1920, 1080) (362893 ms)
[ RUN      ] Parcours.Troisieme
parcours_gui_test.cpp:30: Skipped
sans OBS
[  SKIPPED ] Parcours.Troisieme (0 ms)
[ RUN      ] Parcours.Quatrieme
==7==ERROR: AddressSanitizer: heap-use-after-free on address 0x602</system-out></testcase>
  <testcase name="Unites.* [unit]" status="run"><system-out>[ RUN      ] Unites.A
[       OK ] Unites.A (1 ms)
[ RUN      ] Unites.B
[       OK ] Unites.B (0 ms)
[  PASSED  ] 2 tests.</system-out></testcase>
  <testcase name="Fuites.* [unit]" status="fail"><failure message=""/><system-out>[ RUN      ] Fuites.A
[       OK ] Fuites.A (1 ms)
==9==ERROR: LeakSanitizer: detected memory leaks</system-out></testcase>
  <testcase name="Vide.* [net]" status="run"><system-out>[==========] 0 tests from 0 test suites ran.</system-out></testcase>
</testsuite>
"""
VITEST_ESSAI = {
    "success": True,
    "testResults": [{"name": "/i/src/a.test.ts", "status": "passed", "assertionResults": [
        {"fullName": "a passe", "status": "passed"}, {"fullName": "a attend", "status": "skipped"}]}],
}
ESSAIS = [
    # (options, closing line, lines that must appear)
    ([], "8 passed, 7 failed, 4 skipped",
     ["SAUTÉ  Audio.AvecObs : obs absent", "ÉCHEC  Fenetre.Lourde : non lancé (Insufficient resources)",
      "ÉCHEC  Parcours.Deuxieme : la carte ne s'ouvre pas", "ÉCHEC  Parcours.Taille/1920x1080 : texte coupé",
      "SAUTÉ  Parcours.Troisieme : sans OBS",
      "ÉCHEC  Parcours.Quatrieme : interrompu (==7==ERROR: AddressSanitizer: heap-use-after-free on address 0x602)",
      "ÉCHEC  Fuites.* [unit] : en échec hors de ses cas (==9==ERROR: LeakSanitizer: detected memory leaks)", "ÉCHEC  Vide.* [net] : aucun cas dans sa sortie"]),
    (["--ci"], "8 passed, 10 failed, 1 skipped",
     ["ÉCHEC  ObsPair.ConnexionReelle : OBS ne démarre pas : OBS introuvable : /bin/absent",
      "ÉCHEC  Audio.AvecObs : sauté, refusé en CI (obs absent)",
      "SAUTÉ  Fichier.Seccomp : hors de portée de la machine : seccomp indisponible ici",
      "ÉCHEC  [vitest] a.test.ts › a attend : skipped, refusé en CI",
      "ÉCHEC  Parcours.Troisieme : sauté, refusé en CI (sans OBS)"]),
]


def essai() -> int:
    fautes = []
    with tempfile.TemporaryDirectory() as dossier:
        ctest = Path(dossier) / "ctest.xml"
        ctest.write_text(CTEST_ESSAI)
        vitest = Path(dossier) / "vitest.json"
        vitest.write_text(json.dumps(VITEST_ESSAI))
        for options, fin, attendues in ESSAIS:
            bilan, texte = compter(options + ["--ctest", f"={ctest}", "--vitest", str(vitest), "--check", "0"])
            lignes = texte.splitlines()
            if lignes[-1] != fin:
                fautes.append(f"{options} : « {lignes[-1]} » au lieu de « {fin} »")
            fautes += [f"{options} : ligne absente « {a} »" for a in attendues if a not in lignes]
        _, texte = compter(["--ci", "--ctest", f"fr_FR={Path(dossier) / 'absent.xml'}"])
        if not texte.splitlines()[-1].startswith("0 passed, 1 failed"):
            fautes.append(f"rapport absent non compté : {texte}")
    for faute in fautes:
        print(faute)
    if fautes:
        return 1
    print(f"{len(ESSAIS) + 1} comptages attendus obtenus")
    return 0


def main() -> int:
    if sys.argv[1:] == ["--essai"]:
        return essai()
    bilan, texte = compter(sys.argv[1:])
    print(texte)
    return 1 if bilan.echecs else 0


if __name__ == "__main__":
    sys.exit(main())
