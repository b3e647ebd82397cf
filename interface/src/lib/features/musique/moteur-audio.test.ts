import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { urlBaseMedias } from '../medias/store';
import * as L from './store';
import { allerAPosition, arreterMoteurAudio, demarrerMoteurAudio, filtresEgaliseur, rembobinerAudio, type EnvironnementAudio } from './moteur-audio';

/** An audio element that records what the engine asks of it, in order. */
class ElementFactice {
  journal: string[] = [];
  src = '';
  preload = '';
  crossOrigin: string | null = null;
  style = { display: '' };
  duration = Number.NaN;
  private temps = 0;
  private vol = 1;
  refus: unknown = null;
  retire = false;
  private ecouteurs = new Map<string, Set<() => void>>();

  get currentTime() {
    return this.temps;
  }
  set currentTime(t: number) {
    this.temps = t;
    this.journal.push(`temps ${t}`);
  }
  get volume() {
    return this.vol;
  }
  set volume(v: number) {
    this.vol = v;
  }
  load() {
    this.journal.push(`charger ${this.src}`);
  }
  play() {
    this.journal.push('jouer');
    return this.refus === null ? Promise.resolve() : Promise.reject(this.refus);
  }
  pause() {
    this.journal.push('pause');
  }
  remove() {
    this.retire = true;
  }
  addEventListener(nom: string, f: () => void) {
    const liste = this.ecouteurs.get(nom) ?? new Set();
    this.ecouteurs.set(nom, liste.add(f));
  }
  removeEventListener(nom: string, f: () => void) {
    this.ecouteurs.get(nom)?.delete(f);
  }
  emettre(nom: string) {
    for (const f of this.ecouteurs.get(nom) ?? []) f();
  }
  nombreEcouteurs() {
    return [...this.ecouteurs.values()].reduce((n, l) => n + l.size, 0);
  }
}

class NoeudFactice {
  sorties: NoeudFactice[] = [];
  type = '';
  frequency = { value: 0 };
  Q = { value: 0 };
  gain = { value: 0 };
  constructor(public nom: string) {}
  connect(n: NoeudFactice) {
    this.sorties.push(n);
    return n;
  }
}

class ContexteFactice {
  state = 'suspended';
  destination = new NoeudFactice('sortie');
  reprises = 0;
  ferme = false;
  source: NoeudFactice | null = null;
  createMediaElementSource() {
    return (this.source = new NoeudFactice('source'));
  }
  createBiquadFilter() {
    return new NoeudFactice('filtre');
  }
  createGain() {
    return new NoeudFactice('gain');
  }
  async resume() {
    this.reprises++;
    this.state = 'running';
  }
  async close() {
    this.ferme = true;
  }
}

let elements: ElementFactice[];
let contextes: ContexteFactice[];
let ajoutes: number;

function environnement(avecAudio = true): EnvironnementAudio {
  const document = {
    createElement: () => {
      const e = new ElementFactice();
      elements.push(e);
      return e;
    },
    body: { appendChild: () => ajoutes++ },
  } as unknown as Document;
  const creerContexte = () => {
    const c = new ContexteFactice();
    contextes.push(c);
    return c as unknown as AudioContext;
  };
  return { document, creerContexte: avecAudio ? creerContexte : null };
}

const element = () => elements[elements.length - 1];
const journal = () => element().journal.splice(0);
const chaine = (c: ContexteFactice) => {
  const noms: string[] = [];
  for (let n: NoeudFactice | undefined = c.source!; n; n = n.sorties[0]) noms.push(n.nom === 'filtre' ? `${n.frequency.value}` : n.nom);
  return noms;
};

beforeEach(() => {
  elements = [];
  contextes = [];
  ajoutes = 0;
  L.reinitialiserLecteurMusique();
  L.definirHasard(Math.random);
  urlBaseMedias.set('http://127.0.0.1:4321/medias');
  vi.spyOn(console, 'log').mockImplementation(() => {});
});
afterEach(() => {
  arreterMoteurAudio();
  vi.restoreAllMocks();
});

describe('start and stop', () => {
  it('creates one hidden element however often it is started, and a fresh one after a stop', () => {
    demarrerMoteurAudio(environnement());
    demarrerMoteurAudio(environnement());
    expect([elements.length, ajoutes, element().preload, element().crossOrigin, element().style.display]).toEqual([1, 1, 'metadata', 'anonymous', 'none']);
    expect(element().nombreEcouteurs()).toBe(3);
    L.ajouterPiste('a.mp3');
    arreterMoteurAudio();
    const premier = element();
    expect([premier.retire, premier.nombreEcouteurs(), contextes[0].ferme, get(filtresEgaliseur)]).toEqual([true, 0, true, null]);
    demarrerMoteurAudio(environnement());
    L.jouerPiste(get(L.playlist)[0].id);
    expect([elements.length, contextes.length]).toEqual([2, 2]);
  });

  it('does nothing without a document', () => {
    demarrerMoteurAudio({ document: undefined, creerContexte: null });
    expect(elements).toHaveLength(0);
  });
});

describe('following the store', () => {
  it('sets the source, builds the graph and plays, in that order, at the first play', () => {
    demarrerMoteurAudio(environnement());
    L.definirGainBande(0, 6);
    L.definirVolume(0.4);
    journal();
    L.ajouterPiste('abc.mp3', 0, 'A - B.mp3');
    expect(journal()).toEqual(['charger http://127.0.0.1:4321/medias/abc.mp3', 'jouer']);
    const c = contextes[0];
    expect(chaine(c)).toEqual(['source', '32', '64', '125', '250', '500', '1000', '2000', '4000', '8000', '16000', 'gain', 'sortie']);
    const filtres = get(filtresEgaliseur) as unknown as NoeudFactice[];
    expect(filtres.map((f) => [f.type, f.Q.value])).toEqual(Array(10).fill(['peaking', 1]));
    expect([filtres[0].gain.value, filtres[1].gain.value, c.reprises]).toEqual([6, 0, 1]);
    L.definirVolume(0.25);
    const gain = filtres[9].sorties[0];
    expect([element().volume, gain.gain.value]).toEqual([0.25, 0.25]);
  });

  it('never restarts from its own time updates, and honours each restart request once', () => {
    demarrerMoteurAudio(environnement());
    L.ajouterPiste('a.mp3');
    L.ajouterPiste('b.mp3');
    journal();
    for (const t of [0.5, 1, 4, 10]) {
      element().currentTime = t;
      element().emettre('timeupdate');
    }
    expect(journal()).toEqual(['temps 0.5', 'temps 1', 'temps 4', 'temps 10']);
    expect(get(L.positionCourante)).toBe(10);
    L.pistePrecedente(); // 10 s in: the same track from its start
    expect(journal()).toEqual(['temps 0', 'jouer']);
    L.pisteSuivante(); // another track: loaded and played, no seek of the old one
    expect(journal()).toEqual(['charger http://127.0.0.1:4321/medias/b.mp3', 'jouer']);
    L.arreter();
    rembobinerAudio();
    L.lecture();
    expect(journal()).toEqual(['pause', 'temps 0', 'pause', 'temps 0', 'jouer']);
  });

  it.each([
    ['un', 2],
    ['tout', 1],
  ] as const)('replays from the start at the end in mode %s (%i tracks)', (mode, nombre) => {
    demarrerMoteurAudio(environnement());
    for (let i = 0; i < nombre; i++) L.ajouterPiste(`${i}.mp3`);
    while (get(L.modeRepetition) !== mode) L.basculerModeRepetition();
    journal();
    element().emettre('ended');
    expect(journal()).toEqual(['temps 0', 'jouer']);
  });

  it('goes to the next track at the end and stops after the last one in mode "aucun"', () => {
    demarrerMoteurAudio(environnement());
    L.ajouterPiste('a.mp3');
    L.ajouterPiste('b.mp3');
    journal();
    element().emettre('ended');
    expect(journal()).toEqual(['charger http://127.0.0.1:4321/medias/b.mp3', 'jouer']);
    element().emettre('ended');
    expect(journal()).toEqual(['charger http://127.0.0.1:4321/medias/a.mp3', 'pause']);
    expect(get(L.enLecture)).toBe(false);
  });

  it('writes the duration into a track whose length was unknown, and only into that one', () => {
    demarrerMoteurAudio(environnement());
    L.ajouterPiste('a.mp3');
    element().duration = 123.4;
    element().emettre('loadedmetadata');
    L.ajouterPiste('b.mp3', 50);
    L.pisteSuivante();
    element().duration = 60;
    element().emettre('loadedmetadata');
    expect([get(L.playlist).map((p) => p.duree), get(L.dureeCourante)]).toEqual([[123.4, 50], 60]);
  });

  it('sets the source of a track made current before the media address was known when it is played', () => {
    urlBaseMedias.set(null);
    L.lecteurMusique.update((e) => ({ ...e, playlist: [{ id: 'x', nom: 'x', artiste: '', nomFichier: 'x.mp3', duree: 0 }], queue: ['x'] }));
    demarrerMoteurAudio(environnement());
    urlBaseMedias.set('http://127.0.0.1:5000/medias');
    journal();
    L.lecture();
    expect(journal()).toEqual(['charger http://127.0.0.1:5000/medias/x.mp3', 'jouer']);
  });

  it('logs a refused play, and plays without equalizer where no audio context exists', async () => {
    const avertir = vi.spyOn(console, 'warn').mockImplementation(() => {});
    demarrerMoteurAudio(environnement(false));
    element().refus = 'NotAllowedError';
    L.ajouterPiste('a.mp3');
    await Promise.resolve();
    expect(avertir.mock.calls).toEqual([['[LecteurMusique] Web Audio API non disponible — EQ désactivé'], ['[LecteurMusique] Lecture bloquée :', 'NotAllowedError']]);
    expect([get(filtresEgaliseur), get(L.enLecture)]).toEqual([null, true]);
    L.definirVolume(0.3);
    expect(element().volume).toBe(0.3);
  });
  it('forgets a graph that could not be built and plays on with the element alone', () => {
    const erreurs = vi.spyOn(console, 'error').mockImplementation(() => {});
    const env = environnement();
    const creer = env.creerContexte!;
    env.creerContexte = () => {
      const c = creer() as unknown as ContexteFactice;
      c.createMediaElementSource = () => {
        throw new Error('déjà relié');
      };
      return c as unknown as AudioContext;
    };
    demarrerMoteurAudio(env);
    L.ajouterPiste('a.mp3');
    L.definirVolume(0.6);
    expect([get(filtresEgaliseur), contextes[0].ferme, element().volume]).toEqual([null, true, 0.6]);
    expect(erreurs.mock.calls[0][0]).toBe('[LecteurMusique] Erreur init AudioContext :');
  });
});

describe('seeking', () => {
  it('moves to a percentage of a known duration and reports it', () => {
    demarrerMoteurAudio(environnement());
    L.ajouterPiste('a.mp3');
    allerAPosition(50);
    expect(get(L.positionCourante)).toBe(0);
    element().duration = 200;
    allerAPosition(25);
    expect([element().currentTime, get(L.positionCourante)]).toEqual([50, 50]);
  });
});
