import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { notifications } from '../../base/notifications';
import { dragDropActif } from '../../base/drag-drop';
import { PontMemoire, magasinMemoire } from '../../test/pont-memoire';
import { Arrets, arreterDansLOrdre, lancerEtapes } from './demarrage';
import { genreFichier, nomFichier, versCanvas, widgetDepose } from '../../modeles/depot-fichier';
import { etapesDemarrage, poserVersionSchema, traiterDepot } from './etapes';
import { actionPave } from '../../features/pad-numerique/pave-numerique';
import { CLASSE_PAUSE, surveillerVisibilite } from '../../base/visibilite';

afterEach(() => {
  PontMemoire.retirer();
  vi.restoreAllMocks();
});

describe('start-up guard', () => {
  it('starts every step in order without waiting for the earlier ones', () => {
    const journal: string[] = [];
    lancerEtapes([
      { nom: 'a', lancer: () => (journal.push('a'), new Promise(() => {})) },
      { nom: 'b', lancer: () => journal.push('b') },
    ]);
    expect(journal).toEqual(['a', 'b']);
  });

  it('stops at a step that fails at once and logs it', () => {
    const erreur = vi.spyOn(console, 'error').mockImplementation(() => {});
    const journal: string[] = [];
    lancerEtapes([
      { nom: 'a', lancer: () => journal.push('a') },
      {
        nom: 'b',
        lancer: () => {
          throw new Error('cassé');
        },
      },
      { nom: 'c', lancer: () => journal.push('c') },
    ]);
    expect(journal).toEqual(['a']);
    expect(erreur).toHaveBeenCalledWith('[App] Erreur dans onMount :', expect.any(Error));
  });

  it('goes on when a step fails later, logging the escaped rejection', async () => {
    const avertir = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const journal: string[] = [];
    lancerEtapes([
      { nom: 'a', lancer: () => Promise.reject('plus tard') },
      { nom: 'b', lancer: () => journal.push('b') },
    ]);
    await Promise.resolve();
    expect(journal).toEqual(['b']);
    expect(avertir).toHaveBeenCalledWith('[App] Étape a échouée :', 'plus tard');
  });

  it('stops in order, waiting only for the stops that ask it, and goes past a failing one', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const journal: string[] = [];
    let finir: () => void = () => {};
    const arrets = new Arrets();
    arrets.garder('ecouteur', () => journal.push('ecouteur'));
    const fin = arreterDansLOrdre([
      { nom: 'lent', attendre: true, arreter: () => new Promise<void>((r) => (finir = () => (journal.push('lent'), r()))) },
      {
        nom: 'casse',
        arreter: () => {
          throw new Error('x');
        },
      },
      arrets.arret('ecouteur'),
      arrets.arret('jamais-garde'),
    ]);
    expect(journal).toEqual([]);
    finir();
    await fin;
    expect(journal).toEqual(['lent', 'ecouteur']);
  });

  it('lists the frame steps in their start-up order', () => {
    const noms = etapesDemarrage({ arrets: new Arrets(), ouvrirChoixDepot: () => {} }).map((e) => Number(e.nom.split(' ')[0]));
    expect(noms).toEqual([...noms].sort((a, b) => a - b));
    expect([...new Set(noms)].slice(0, 7)).toEqual([0, 1, 2, 3, 4, 5, 6]);
  });
});

describe('settings schema marker', () => {
  it.each([
    ['absent', {}, 1, true],
    ['present', { schemaVersion: 3 }, 3, false],
  ])('when %s the file holds %s afterwards', async (_, valeurs, version, journalise) => {
    const log = vi.spyOn(console, 'log').mockImplementation(() => {});
    const magasin = magasinMemoire(valeurs);
    const pont = new PontMemoire(magasin.reponses).installer();
    await poserVersionSchema();
    expect(magasin.enregistre.get('schemaVersion')).toBe(version);
    expect(pont.commandes().includes('plugin:store|save')).toBe(journalise);
    if (journalise) expect(log).toHaveBeenCalledWith('[Migrations] qiv-config.dat : schemaVersion=1 posé (v0 → v1)');
  });

  it('ignores a failure', async () => {
    new PontMemoire({ 'plugin:store|load': new Error('pas de dossier') }).installer();
    await expect(poserVersionSchema()).resolves.toBeUndefined();
  });
});

describe('file drop', () => {
  beforeEach(() => {
    notifications.set([]);
    dragDropActif.set(true);
    vi.spyOn(console, 'log').mockImplementation(() => {});
  });

  it.each([
    ['/tmp/a b.PNG', 'image'],
    ['C:\\x\\clip.Mp4', 'video'],
    ['/x/y.ogv', 'video'],
    ['/x/y.svg', 'image'],
    ['/x/film.mkv', null],
    ['/x/sans-extension', null],
  ])('classes %s as %s', (chemin, genre) => expect(genreFichier(chemin)).toBe(genre));

  it('names the file after the last separator', () => {
    expect([nomFichier('/a/b/c.png'), nomFichier('C:\\d\\e.mp4'), nomFichier('/a/')]).toEqual(['c.png', 'e.mp4', 'média']);
  });

  it('converts a drop to canvas pixels and keeps the widget on the canvas', () => {
    const canvas = { left: 100, top: 50, width: 960, height: 540 };
    const droite = versCanvas({ x: 2 * 1060, y: 2 * 320 }, 2, canvas);
    expect(droite).toEqual({ x: 1920, y: 540 });
    expect(versCanvas({ x: 5, y: 5 }, undefined, null)).toEqual({ x: 960, y: 540 });
    const widget = widgetDepose({ nomFichier: 'a.png', kind: 'image', url: 'a.png', ...droite }, 'flottant');
    expect(widget).toMatchObject({ x: 1440, y: 405, largeur: 480, hauteur: 270, modeFlottant: true, titre: 'a.png' });
    expect(widget.contenu).toEqual({ kind: 'image', cheminAbsolu: 'a.png', nomFichier: 'a.png', boucle: true, muet: true, volume: 1 });
    expect(widgetDepose({ nomFichier: 'v', kind: 'video', url: 'v', x: -10, y: 2000 }, 'normal')).toMatchObject({
      x: 0,
      y: 810,
      modeFlottant: false,
    });
  });

  it.each([
    ['top left corner', { x: 100, y: 50 }, 1, { x: 0, y: 0 }, { x: 0, y: 0 }],
    ['bottom right corner', { x: 1060, y: 590 }, 1, { x: 1920, y: 1080 }, { x: 1440, y: 810 }],
    ['centre', { x: 580, y: 320 }, 1, { x: 960, y: 540 }, { x: 720, y: 405 }],
    ['DPR 1.5 inside', { x: 900, y: 600 }, 1.5, { x: 1000, y: 700 }, { x: 760, y: 565 }],
    ['DPR 1.5 past the edge', { x: 1500, y: 900 }, 1.5, { x: 1800, y: 1100 }, { x: 1440, y: 810 }],
  ])('drop at the %s', (_, position, ratio, point, place) => {
    const canvas = { left: 100, top: 50, width: 960, height: 540 };
    const p = versCanvas(position, ratio, canvas);
    expect(p).toEqual(point);
    expect(widgetDepose({ nomFichier: 'a.png', kind: 'image', url: 'a.png', ...p }, 'normal')).toMatchObject(place);
  });

  it('lets a second drop during a slow import replace the first', async () => {
    const attentes: ((v: string) => void)[] = [];
    new PontMemoire({ importer_media: (a: Record<string, unknown>) => new Promise((r) => attentes.push(() => r(`${a.cheminSource}-copie`))) }).installer();
    const choix = vi.fn();
    dragDropActif.set(true);
    const premier = traiterDepot({ type: 'drop', paths: ['/tmp/a.png'], position: null }, choix, () => null);
    const second = traiterDepot({ type: 'drop', paths: ['/tmp/b.mp4'], position: null }, choix, () => null);
    for (const r of attentes) r('');
    await Promise.all([premier, second]);
    expect(choix.mock.calls.map(([d]) => d.url)).toEqual(['/tmp/a.png-copie', '/tmp/b.mp4-copie']);
    expect(get(dragDropActif)).toBe(false);
  });

  it('imports a supported file, offers the choice and switches the mode off', async () => {
    const pont = new PontMemoire({ importer_media: 'x-1.png' }).installer();
    const choix = vi.fn();
    await traiterDepot({ type: 'drop', paths: ['/tmp/x.png', '/tmp/y.png'], position: { x: 0, y: 0 } }, choix, () => null);
    expect(pont.appels).toEqual([{ cmd: 'importer_media', args: { cheminSource: '/tmp/x.png' } }]);
    expect(choix).toHaveBeenCalledWith({ nomFichier: 'x.png', kind: 'image', x: 960, y: 540, url: 'x-1.png' });
    expect(get(dragDropActif)).toBe(false);
  });

  it.each([
    ['an unsupported file', '/tmp/film.MKV', 'Unsupported format (images and videos only)'],
    ['an import failure', '/tmp/x.webm', 'Error importing media'],
  ])('reports %s, imports nothing more and switches the mode off', async (_, chemin, texte) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const pont = new PontMemoire({ importer_media: new Error('copie impossible') }).installer();
    const choix = vi.fn();
    await traiterDepot({ type: 'drop', paths: [chemin], position: { x: 1, y: 1 } }, choix, () => null);
    expect(choix).not.toHaveBeenCalled();
    expect(get(notifications).map((n) => [n.type, n.message])).toEqual([['erreur', texte]]);
    expect(get(dragDropActif)).toBe(false);
    expect(pont.appels.length).toBe(chemin.endsWith('MKV') ? 0 : 1);
  });

  it('ignores drops while the mode is off, and other drag events', async () => {
    const pont = new PontMemoire().installer();
    await traiterDepot({ type: 'enter', paths: ['/a.png'], position: null }, vi.fn(), () => null);
    dragDropActif.set(false);
    await traiterDepot({ type: 'drop', paths: ['/a.png'], position: null }, vi.fn(), () => null);
    expect(pont.appels).toEqual([]);
  });
});

describe('numeric keypad keys', () => {
  const pad = (actif: boolean, plageActuelle: number) => ({ actif, plageActuelle, touches: {} });
  it.each([
    [pad(true, 2), 'NumpadAdd', 'down', { type: 'plage', plage: 2 }],
    [pad(true, 0), 'NumpadAdd', 'down', { type: 'plage', plage: 1 }],
    [pad(true, 0), 'NumpadSubtract', 'down', { type: 'plage', plage: 0 }],
    [pad(true, 2), 'Numpad5', 'down', { type: 'touche', touche: 'Numpad5', plage: 2 }],
    [pad(true, 2), 'Numpad5', 'up', null],
    [pad(false, 1), 'Numpad5', 'down', null],
    [pad(true, 1), 'KeyA', 'down', null],
  ])('%o, %s %s → %o', (etat, touche, sens, attendu) => {
    expect(actionPave(etat, { touche, etat: sens })).toEqual(attendu);
  });
});

describe('page visibility', () => {
  it('pauses animations while hidden and stops following when asked', () => {
    let cache = true;
    vi.spyOn(document, 'hidden', 'get').mockImplementation(() => cache);
    const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg') as SVGSVGElement;
    const pause = vi.fn();
    Object.assign(svg, { pauseAnimations: pause, unpauseAnimations: vi.fn() });
    document.body.append(svg);
    const arreter = surveillerVisibilite(document);
    expect(document.documentElement.classList.contains(CLASSE_PAUSE)).toBe(true);
    expect(pause).toHaveBeenCalledOnce();
    cache = false;
    document.dispatchEvent(new Event('visibilitychange'));
    expect(document.documentElement.classList.contains(CLASSE_PAUSE)).toBe(false);
    arreter();
    cache = true;
    document.dispatchEvent(new Event('visibilitychange'));
    expect(document.documentElement.classList.contains(CLASSE_PAUSE)).toBe(false);
    svg.remove();
  });
});
