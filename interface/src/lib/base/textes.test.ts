import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fusionnerTextes } from './recherche-textes';
import { TEXTES } from '../../textes';

const { fr, en } = fusionnerTextes(TEXTES);

const parametres = vi.hoisted(() => ({
  lireParametre: vi.fn<(cle: string) => Promise<unknown>>(),
  enregistrerParametre: vi.fn<(cle: string, valeur: unknown) => Promise<void>>(),
}));
vi.mock('./parametres-ui', () => parametres);

const { changerLangue, chargerLangue, langueStore, localeCourante, rechercherTexte, t, traduire } =
  await import('./textes');

type Arbre = { readonly [nom: string]: string | readonly string[] | Arbre };

function feuilles(arbre: Arbre, prefixe = ''): Map<string, string | readonly string[]> {
  const resultat = new Map<string, string | readonly string[]>();
  for (const [nom, valeur] of Object.entries(arbre)) {
    const cle = prefixe ? `${prefixe}.${nom}` : nom;
    if (typeof valeur === 'string' || Array.isArray(valeur)) resultat.set(cle, valeur as string | readonly string[]);
    else for (const [c, v] of feuilles(valeur as Arbre, cle)) resultat.set(c, v);
  }
  return resultat;
}

const placeholders = (texte: string) => [...texte.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();

describe('text tables', () => {
  const textesFr = feuilles(fr as Arbre);
  const textesEn = feuilles(en as Arbre);

  it('have the same keys, 70 groups and 1,572 entries, one of them the weekday list', () => {
    expect([...textesFr.keys()].sort()).toEqual([...textesEn.keys()].sort());
    expect(Object.keys(en)).toHaveLength(70);
    expect(textesEn.size).toBe(1572);
    const listes = [...textesEn].filter(([, v]) => Array.isArray(v)).map(([c]) => c);
    expect(listes).toEqual(['miniCalendrier.joursSemaine']);
  });

  it('use the same placeholder names per key, in 140 texts', () => {
    const differents = [...textesEn]
      .filter(([cle, v]) => typeof v === 'string')
      .filter(([cle, v]) => placeholders(v as string).join() !== placeholders(textesFr.get(cle) as string).join())
      .map(([cle]) => cle);
    expect(differents).toEqual([]);
    const avec = [...textesEn.values()].filter((v) => typeof v === 'string' && placeholders(v).length > 0);
    expect(avec).toHaveLength(140);
  });

  // The French wording of these cards is the product's own, word for word; the Just Chatting warning
  // once said a camera *and* a chat were needed while either one is enough.
  it.each([
    ['justChatting.titre', 'Mode Just Chatting'],
    [
      'justChatting.description',
      "Active un preset de layout en un clic : la caméra et le chat sont repositionnés, les autres widgets sont masqués, et les cadres SVG sont désactivés. Un titre s'affiche au-dessus de la caméra en diffusion.",
    ],
    ['justChatting.widgetsScene', 'Widgets de la scène'],
    ['justChatting.avertissement', 'Ajoute un widget caméra et/ou un widget chat à ta scène pour utiliser ce mode.'],
    ['justChatting.titreAuDessus', 'Titre affiché au-dessus de la caméra'],
    ['justChatting.activer', 'Activer Just Chatting'],
    ['justChatting.desactiver', 'Désactiver Just Chatting'],
    ['justChatting.sauvegarder', 'Sauvegarder'],
    ['justChatting.notifWidgetManquant', "Ajoute un widget caméra et/ou chat à ta scène d'abord"],
    ['justChatting.notifActive', 'Mode Just Chatting activé'],
    ['justChatting.notifDesactive', 'Mode Just Chatting désactivé'],
    ['justChatting.notifSauvegarde', 'Configuration sauvegardée'],
    ['carteTransition.desactive', 'Les transitions sont désactivées. Le changement de scène est instantané.'],
    ['carteTransition.logoDefaut', 'Logo QIV (défaut)'],
    ['carteTransition.changerTitle', 'Remplacer par une autre vidéo'],
    ['carteTransition.retirerTitle', 'Retirer la vidéo et remettre le logo QIV'],
    [
      'carteTransition.videoAideOptionnel',
      "Optionnel : importe une vidéo qui se joue à chaque transition. L'effet CSS sélectionné se superpose à la vidéo.",
    ],
    ['carteTransition.scanlines', 'Effet CRT (scanlines) sur la transition'],
    ['galerieCadres.ongletApp', "Fond de l'app"],
    ['galerieCadres.ongletWidgets', 'Cadre des widgets'],
    ['galerieCadres.rechercher', 'Rechercher...'],
    ['galerieCadres.aucunCadre', 'Aucun cadre'],
    [
      'galerieCadres.animationBordureInfo',
      'Active un trait lumineux qui parcourt la bordure du cadre en continu. Désactivez pour économiser les ressources CPU.',
    ],
    ['galerieCadres.couleursNonModifiables', 'Les couleurs ne sont pas modifiables pour ce cadre.'],
  ])('say %s in French as the card has it', (cle, attendu) => {
    expect(textesFr.get(cle)).toBe(attendu);
  });

  it('are merged from one part per group: a group a second part gives again is refused', () => {
    const doublon = { fr: { topbar: { x: 'x' } }, en: { topbar: { x: 'x' } } };
    expect(() => fusionnerTextes([...TEXTES, doublon])).toThrow('Textes : le groupe « topbar » est donné deux fois');
  });

  it('have no empty text and no non-breaking space', () => {
    for (const textes of [textesFr, textesEn])
      for (const [cle, v] of textes) {
        for (const texte of typeof v === 'string' ? [v] : v) {
          expect(texte.trim(), cle).not.toBe('');
          expect(texte, cle).not.toMatch(/[\u00a0\u202f]/);
        }
      }
  });

  it('know every literal key that page code looks up', () => {
    const racine = join(import.meta.dirname, '..', '..');
    const fichiers: string[] = [];
    const parcourir = (dossier: string) => {
      for (const nom of readdirSync(dossier)) {
        const chemin = join(dossier, nom);
        if (statSync(chemin).isDirectory()) parcourir(chemin);
        else if (/\.(ts|svelte)$/.test(nom) && !nom.endsWith('.test.ts')) fichiers.push(chemin);
      }
    };
    parcourir(racine);
    const inconnues: string[] = [];
    for (const fichier of fichiers) {
      const source = readFileSync(fichier, 'utf8');
      for (const m of source.matchAll(/(?:\$t|\btraduire|\bt)\(\s*['"`]([\w.]+)['"`]/g))
        if (!textesEn.has(m[1])) inconnues.push(`${fichier}: ${m[1]}`);
    }
    expect(inconnues).toEqual([]);
  });
});

describe('rechercherTexte', () => {
  it.each([
    ['fr', 'topbar.creerWidget', undefined, 'Créer un nouveau widget'],
    ['en', 'topbar.creerWidget', undefined, 'Create new widget'],
    ['de', 'topbar.creerWidget', undefined, 'Create new widget'],
    ['fr', 'pas.une.cle', undefined, 'pas.une.cle'],
    ['fr', 'topbar', undefined, 'topbar'],
    ['fr', 'raccourcis.actions', undefined, 'raccourcis.actions'],
    ['fr', 'topbar.creerWidget.plus', undefined, 'topbar.creerWidget.plus'],
    ['fr', 'toString', undefined, 'toString'],
    ['fr', 'topbar.constructor', undefined, 'topbar.constructor'],
    ['fr', '__proto__.x', undefined, '__proto__.x'],
    ['fr', '', undefined, ''],
    ['fr', 'raccourcis.actions.stream_toggle', undefined, 'Démarrer / arrêter le stream'],
    ['fr', 'notifications.mediaImporte', { nom: 'chat.png' }, 'Média importé : chat.png'],
    ['fr', 'notifications.mediaImporte', undefined, 'Média importé : {nom}'],
    ['fr', 'notifications.mediaImporte', { autre: 1 }, 'Média importé : {nom}'],
    ['fr', 'notifications.mediaImporte', { nom: '{nom}' }, 'Média importé : {nom}'],
    ['en', 'notifications.mediaImporte', { nom: '{erreur} x' }, 'Media imported: {erreur} x'],
    ['en', 'calqueCartesFlottantes.vosScenesObs', { count: 3 }, 'Your OBS scenes (3)'],
    ['en', 'panelEnregistrement.notifErreurArret', { erreur: 'Non connecté à OBS' }, 'Error stopping: Non connecté à OBS'],
    ['fr', 'panelStreaming.caracteresCompteur', { actuel: 12, max: 140 }, '12/140 caractères'],
    ['fr', 'panelStreaming.caracteresCompteur', { actuel: 12 }, '12/{max} caractères'],
  ] as const)('%s %s %o → %s', (langue, cle, parametres, attendu) => {
    expect(rechercherTexte(langue, cle, parametres)).toBe(attendu);
  });

  it('returns the weekday abbreviations as a list, Monday first', () => {
    expect(rechercherTexte('en', 'miniCalendrier.joursSemaine')).toEqual(['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun']);
    expect(rechercherTexte('fr', 'miniCalendrier.joursSemaine', { n: 1 })).toEqual(['Lun', 'Mar', 'Mer', 'Jeu', 'Ven', 'Sam', 'Dim']);
  });
});

describe('language store', () => {
  beforeEach(() => {
    langueStore.set('en');
    document.documentElement.lang = 'fr';
    parametres.lireParametre.mockReset();
    parametres.enregistrerParametre.mockReset().mockResolvedValue();
  });
  afterEach(() => vi.restoreAllMocks());

  it('starts in English and re-translates subscribers on a change', async () => {
    const vus: string[] = [];
    const fin = t.subscribe((tr) => vus.push(tr('topbar.planning')));
    await changerLangue('fr');
    fin();
    expect(vus).toEqual(['Schedule', 'Planning']);
    expect(document.documentElement.lang).toBe('fr');
    expect(localeCourante()).toBe('fr-FR');
    expect(parametres.enregistrerParametre).toHaveBeenCalledWith('ui-langue', 'fr');
  });

  it('keeps what traduire returned before a change in its language', async () => {
    const avant = traduire('controlesApp.confirmerArreter');
    await changerLangue('fr');
    expect(avant).toBe('Close the entire Tessaron application?');
    expect(traduire('controlesApp.confirmerArreter')).toBe("Fermer toute l'application Tessaron ?");
  });

  it.each(['de', 'FR', '', 'fr '])('ignores the unknown code %j without saving', async (code) => {
    await changerLangue(code);
    expect(get(langueStore)).toBe('en');
    expect(document.documentElement.lang).toBe('fr');
    expect(parametres.enregistrerParametre).not.toHaveBeenCalled();
  });

  it('keeps the new language when the save fails, with a warning', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    parametres.enregistrerParametre.mockRejectedValue(new Error('disque plein'));
    await changerLangue('fr');
    expect(get(langueStore)).toBe('fr');
    expect(warn).toHaveBeenCalledWith('[i18n] Sauvegarde langue échouée :', expect.any(Error));
  });

  it.each([
    ['fr', 'fr', 'fr'],
    ['en', 'en', 'en'],
    [undefined, 'en', 'en'],
    ['de', 'en', 'en'],
    [1, 'en', 'en'],
  ])('loads the saved value %j as %s with lang %s', async (saved, langue, lang) => {
    parametres.lireParametre.mockResolvedValue(saved);
    await chargerLangue();
    expect(parametres.lireParametre).toHaveBeenCalledWith('ui-langue');
    expect(get(langueStore)).toBe(langue);
    expect(document.documentElement.lang).toBe(lang);
  });

  it('stays in its language when the settings cannot be read', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    parametres.lireParametre.mockRejectedValue(new Error('illisible'));
    await chargerLangue();
    expect(get(langueStore)).toBe('en');
    expect(warn).toHaveBeenCalledWith('[i18n] Chargement langue échoué :', expect.any(Error));
  });
});
