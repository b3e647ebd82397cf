import { flushSync, mount, unmount } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import LecteurMusique from './LecteurMusique.svelte';
import { langueStore } from '../../base/textes';
import * as L from './store';
import { notifications } from '../../base/notifications';
import { PontMemoire, type Reponses } from '../../test/pont-memoire';
import { etatConnexion } from '../obs/etat';
import { formaterDureeLecture, gainDePosition, importerMusique, positionDeGain, routerVersObs, suivreRoutageObs, texteGain } from './carte';

const messages = () => get(notifications).map((n) => [n.type, n.message, n.duree]);

beforeEach(() => {
  L.reinitialiserLecteurMusique();
  notifications.set([]);
  langueStore.set('fr');
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  PontMemoire.retirer();
  vi.restoreAllMocks();
});

describe('texts and scales', () => {
  it.each([
    [3725, '1:02:05'],
    [65.9, '1:05'],
    [0, '0:00'],
    [-3, '0:00'],
    [Number.NaN, '0:00'],
    [Number.POSITIVE_INFINITY, '0:00'],
    [599.99, '9:59'],
  ])('%f s reads %s', (s, texte) => expect(formaterDureeLecture(s)).toBe(texte));

  it.each([
    [12, 0, '+12'],
    [-12, 100, '-12'],
    [0, 50, '0'],
    [3.5, 35.416666666666664, '+3.5'],
    [-2, 58.333333333333336, '-2'],
  ])('a gain of %f dB sits at %f and reads %s', (gain, position, texte) => {
    expect(positionDeGain(gain)).toBeCloseTo(position, 9);
    expect(gainDePosition(position)).toBeCloseTo(gain, 9);
    expect(texteGain(gain)).toBe(texte);
  });
});

describe('import', () => {
  const pont = (reponses: Reponses) => new PontMemoire(reponses).installer();

  it('imports each chosen file in turn: two tracks, one error, then the count', async () => {
    const refus = "Extension '.mp4' non autorisée pour l'audio. Formats acceptés : mp3, wav, ogg, flac, m4a, aac, opus, weba";
    const p = pont({
      'plugin:dialog|open': ['/m/A - Un.mp3', '/m/clip.mp4', '/m/Deux.ogg'],
      lecteur_musique_importer: ({ cheminSource }) =>
        cheminSource.endsWith('.mp4') ? new Error(refus) : { nom_unique: `${cheminSource.length}.x`, nom_original: cheminSource.split('/').pop() ?? '' },
    });
    expect(await importerMusique()).toBe(2);
    expect(p.appels.map((a) => [a.cmd, a.args])).toEqual([
      ['plugin:dialog|open', { multiple: true, filters: [{ name: 'Audio', extensions: ['mp3', 'wav', 'ogg', 'flac', 'm4a', 'aac', 'opus', 'weba'] }] }],
      ['lecteur_musique_importer', { cheminSource: '/m/A - Un.mp3' }],
      ['lecteur_musique_importer', { cheminSource: '/m/clip.mp4' }],
      ['lecteur_musique_importer', { cheminSource: '/m/Deux.ogg' }],
    ]);
    expect(get(L.playlist).map((t) => [t.artiste, t.nom])).toEqual([['A', 'Un'], ['Inconnu', 'Deux']]);
    expect([get(L.pisteCourante)?.nom, get(L.enLecture)]).toEqual(['Un', true]);
    expect(messages()).toEqual([
      ['erreur', `Erreur import : ${refus}`, 4000],
      ['succes', '2 piste(s) ajoutée(s) à la playlist', 4000],
    ]);
  });

  it.each([
    ['a cancelled dialog', null, 0],
    ['a failing dialog', new Error('pas de fenêtre'), 1],
  ])('ends silently after %s', async (_cas, reponse, erreurs) => {
    pont({ 'plugin:dialog|open': reponse });
    expect(await importerMusique()).toBe(0);
    expect(messages()).toEqual([]);
    expect(vi.mocked(console.error).mock.calls.length).toBe(erreurs);
  });
});

describe('routing to OBS', () => {
  it('sends the volume shown at the click with no source, then remembers the name', async () => {
    const p = new PontMemoire({ lecteur_musique_configurer_audio: 'QIV Musique' }).installer();
    L.definirVolume(0.35);
    await routerVersObs();
    expect(p.appels).toEqual([{ cmd: 'lecteur_musique_configurer_audio', args: { volume: 0.35, sourceId: null } }]);
    expect([get(L.sourceAudioObs), messages()]).toEqual(['QIV Musique', [['succes', 'Source audio OBS créée : QIV Musique', 4000]]]);
  });

  it('shows a refusal for 4 s and keeps the button', async () => {
    new PontMemoire({ lecteur_musique_configurer_audio: new Error('Non connecté à OBS') }).installer();
    await routerVersObs();
    expect([get(L.sourceAudioObs), messages()]).toEqual([null, [['erreur', 'Erreur routage OBS : Non connecté à OBS', 4000]]]);
  });

  it('after a restart, routes again at the first OBS connection only, and only a player that was routed', async () => {
    const p = new PontMemoire({ lecteur_musique_configurer_audio: 'QIV Musique' }).installer();
    etatConnexion.set('deconnecte');
    L.definirVolume(0.4);
    L.definirSourceAudioObs('QIV Musique');
    const arreter = suivreRoutageObs();
    expect(p.appels).toEqual([]);
    etatConnexion.set('connecte');
    await vi.waitFor(() => expect(p.appels).toEqual([{ cmd: 'lecteur_musique_configurer_audio', args: { volume: 0.4, sourceId: null } }]));
    etatConnexion.set('deconnecte');
    etatConnexion.set('connecte');
    expect(p.appels).toHaveLength(1);
    expect(messages()).toEqual([]);
    arreter();

    // OBS refuses: said once, the button is back.
    p.reponses.lecteur_musique_configurer_audio = new Error('Requête CreateInput échouée : scène absente');
    const arreter2 = suivreRoutageObs();
    await vi.waitFor(() => expect(get(L.sourceAudioObs)).toBeNull());
    expect(messages()).toEqual([['erreur', 'Erreur routage OBS : Requête CreateInput échouée : scène absente', 4000]]);
    arreter2();

    // Never routed: nothing is asked of OBS.
    const arreter3 = suivreRoutageObs();
    expect(p.appels).toHaveLength(2);
    arreter3();
    etatConnexion.set('deconnecte');
  });
});

describe('the card', () => {
  let carte: Record<string, unknown> | null = null;
  const $ = <T extends HTMLElement = HTMLElement>(s: string) => document.body.querySelector<T>(s);
  const $$ = (s: string) => [...document.body.querySelectorAll<HTMLElement>(s)];
  const texte = (s: string) => $(s)?.textContent?.replace(/\s+/g, ' ').trim() ?? null;
  const agir = (f: () => void) => {
    f();
    flushSync();
  };
  const touche = (el: Element, key: string) => agir(() => el.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true })));
  const pistes = () => get(L.playlist).map((p) => `${p.artiste}/${p.nom}`);

  function ouvrir(noms = ''): void {
    for (const n of noms) L.ajouterPiste(`${n}.mp3`, 0, `Art - ${n}.mp3`);
    carte = mount(LecteurMusique, { target: document.body });
    flushSync();
  }
  afterEach(() => {
    if (carte) unmount(carte);
    carte = null;
  });

  it('opens on the playlist with the transport disabled while the playlist is empty', () => {
    ouvrir();
    expect($('.onglet.actif')?.dataset.onglet).toBe('playlist');
    expect($$('.transport button:not(.repetition):not(.aleatoire)').map((b) => (b as HTMLButtonElement).disabled)).toEqual([true, true, true, true]);
    expect([$<HTMLInputElement>('.progression')!.disabled, texte('.affichage'), $('.vider')]).toEqual([true, 'Aucune piste —', null]);
    expect(texte('.vide')).toBe('♪ Aucune piste. Clique sur « Ajouter » pour importer de la musique.');
  });

  it('plays, pauses and resumes from one button, and shows modes and the current row', () => {
    ouvrir('AB');
    const lire = $<HTMLButtonElement>('.lire')!;
    expect([lire.textContent, lire.title, $('.piste.courante')?.title]).toEqual(['⏸', 'Pause', 'Art - A']);
    agir(() => lire.click());
    expect([get(L.enPause), lire.textContent, lire.title]).toEqual([true, '▶', 'Lecture']);
    agir(() => lire.click());
    expect(get(L.enLecture)).toBe(true);
    agir(() => $$('.piste')[1].click());
    expect(get(L.pisteCourante)?.nom).toBe('B');
    const repetition = $('.repetition')!;
    const vus = [1, 2, 3].map(() => (agir(() => repetition.click()), [repetition.textContent, repetition.title, repetition.classList.contains('actif')]));
    expect(vus).toEqual([['↻*', 'Répéter tout', true], ['↻1', 'Répéter une', true], ['↻', 'Répétition désactivée', false]]);
  });

  it('renames with Enter, leaves an empty title unchanged, cancels with Escape and commits on leaving', () => {
    ouvrir('AB');
    const renommer = (ligne: number) => agir(() => $$('.piste .renommer')[ligne].click());
    const saisir = (classe: string, valeur: string) => {
      const champ = $<HTMLInputElement>(classe)!;
      champ.value = valeur;
      agir(() => champ.dispatchEvent(new Event('input', { bubbles: true })));
      return champ;
    };
    renommer(0);
    saisir('.edition-artiste', '');
    touche(saisir('.edition-titre', '  Nouveau  '), 'Enter');
    expect([pistes(), $('.edition')]).toEqual([['/Nouveau', 'Art/B'], null]);
    renommer(1);
    touche(saisir('.edition-titre', '   '), 'Enter');
    renommer(1);
    touche(saisir('.edition-titre', 'Jamais'), 'Escape');
    expect(pistes()).toEqual(['/Nouveau', 'Art/B']);
    agir(() => $$('.piste .noms')[1].dispatchEvent(new MouseEvent('dblclick', { bubbles: true })));
    agir(() => saisir('.edition-titre', 'Flou').dispatchEvent(new FocusEvent('blur')));
    expect([pistes(), $('.edition')]).toEqual([['/Nouveau', 'Art/Flou'], null]);
    expect(get(L.pisteCourante)?.nom).toBe('Nouveau');
  });

  it('moves rows within the ends, removes them, and clears the playlist with a note', () => {
    ouvrir('ABC');
    agir(() => $$('.piste .monter')[0].click());
    agir(() => $$('.piste .descendre')[2].click());
    expect(pistes()).toEqual(['Art/A', 'Art/B', 'Art/C']);
    agir(() => $$('.piste .descendre')[0].click());
    agir(() => $$('.piste .retirer')[2].click());
    expect([pistes(), get(L.pisteCourante)?.nom]).toEqual([['Art/B', 'Art/A'], 'A']);
    agir(() => $('.vider')!.click());
    expect([pistes(), messages()]).toEqual([[], [['info', 'Playlist vidée', 4000]]]);
  });

  it('draws the equalizer upside down and writes the gains into the filters while shown', async () => {
    const { filtresEgaliseur } = await import('./moteur-audio');
    const filtres = Array.from({ length: 10 }, () => ({ gain: { value: 99 } }));
    filtresEgaliseur.set(filtres as unknown as BiquadFilterNode[]);
    L.definirGainBande(0, 12);
    ouvrir();
    expect(filtres[0].gain.value).toBe(99);
    agir(() => $('.onglet[data-onglet="equalizer"]')!.click());
    const curseur = (i: number) => $<HTMLInputElement>(`input[data-bande="${i}"]`)!;
    expect([curseur(0).value, $$('.bande .gain')[0].textContent, filtres[0].gain.value, filtres[5].gain.value]).toEqual(['0', '+12', 12, 0]);
    curseur(3).value = '100';
    agir(() => curseur(3).dispatchEvent(new Event('input', { bubbles: true })));
    expect([get(L.equalizer)[3], $$('.bande .gain')[3].textContent, filtres[3].gain.value]).toEqual([-12, '-12', -12]);
    agir(() => $('.reset')!.click());
    expect(filtres.map((f) => f.gain.value)).toEqual(Array(10).fill(0));
    filtresEgaliseur.set(null);
  });

  it('shows titles and artists from files or downloads as text only', () => {
    L.ajouterPiste('x.mp3', 0, '<img src=x onerror="window.pris=1"> - <b>Titre</b>.mp3');
    ouvrir();
    expect([texte('.piste .nom'), texte('.piste .artiste'), $('.lecteur-musique img, .lecteur-musique b')]).toEqual([
      '<b>Titre</b>',
      '<img src=x onerror="window.pris=1">',
      null,
    ]);
  });

  it('replaces the routing button with the routed source name', async () => {
    new PontMemoire({ lecteur_musique_configurer_audio: 'QIV Musique' }).installer();
    ouvrir();
    agir(() => $('.router')!.click());
    await vi.waitFor(() => expect(texte('.pied')).toBe('OBS : QIV Musique'));
    expect([$('.router'), $('.statut-obs')?.title]).toEqual([null, 'Source audio OBS routée vers le stream']);
  });
});
