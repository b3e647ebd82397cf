import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { creerOrchestrateur } from '../../base/file-overlays';
import { PontMemoire } from '../../test/pont-memoire';
import { enregistrerDemandeChanson, type AuteurCommande, type DependancesDemande, type OptionsCommande } from './demande-chanson';

/** The chat's command registry as far as a handler sees it: names and aliases, first word lower-cased. */
class RegistreFactice {
  readonly commandes = new Map<string, OptionsCommande & { nom: string }>();
  enregistrer = (nom: string, options: OptionsCommande) => {
    for (const n of [nom, ...(options.alias ?? [])]) this.commandes.set(n, { ...options, nom });
  };
  async message(texte: string, auteur: Partial<AuteurCommande> = {}): Promise<string | null> {
    const [premier, ...mots] = texte.split(/\s+/).filter(Boolean);
    const commande = this.commandes.get(premier.toLowerCase());
    if (!commande) return null;
    const complet = { login: '', userId: '', estBroadcaster: false, estMod: false, estVip: false, estSub: false, ...auteur };
    return commande.handler(mots, complet);
  }
}

interface Attente {
  requete: string;
  resoudre: (m: { nom_unique: string; nom_original: string }) => void;
  rejeter: (e: string) => void;
}

let maintenant: number;
let registre: RegistreFactice;
let telechargements: Attente[];
let ajouts: [string, number, string][];

function dependances(): DependancesDemande {
  const file = creerOrchestrateur(() => maintenant);
  return {
    verifier: file.verifierCooldown,
    enregistrer: file.enregistrerCooldown,
    telecharger: (requete) => new Promise((resoudre, rejeter) => telechargements.push({ requete, resoudre, rejeter })),
    ajouter: (nomFichier, duree = 0, nom = null) => (ajouts.push([nomFichier, duree, nom ?? '']), 'id'),
  };
}

beforeEach(() => {
  maintenant = 1_000_000;
  telechargements = [];
  ajouts = [];
  registre = new RegistreFactice();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  enregistrerDemandeChanson(registre.enregistrer, dependances());
});
afterEach(() => vi.restoreAllMocks());

const alice = { login: 'alice', userId: '11' };
const bob = { login: 'bob', userId: '22' };
const recu = (r: string) => `🎵 Demande reçue ! Téléchargement de "${r}" en cours...`;
const attendre = (s: number) => `⏳ Cooldown : attends ${s}s avant de redemander une musique.`;

describe('the command', () => {
  it('is registered under "!rs" and its five aliases for every viewer', () => {
    expect([...registre.commandes.keys()]).toEqual(['!rs', '!sr', '!songrequest', '!rsrequestsong', '!musiqueyoutube', '!yt']);
    expect(registre.commandes.get('!yt')).toMatchObject({
      nom: '!rs',
      actif: true,
      requisRole: 'tout',
      description: 'Demande une musique YouTube (URL ou titre). Cooldown 60s/viewer, 30s global.',
    });
  });

  it('answers the usage without words and records no cooldown', async () => {
    expect(await registre.message('!rs', alice)).toBe('Usage : !rs <URL YouTube ou titre de vidéo>');
    expect(await registre.message('!SR   artiste   titre ', alice)).toBe(recu('artiste titre'));
    expect(telechargements.map((t) => t.requete)).toEqual(['artiste titre']);
  });
});

describe('cooldowns', () => {
  // [who asks, seconds after the accepted request, reply]
  it.each([
    ['the same viewer', alice, 20, attendre(40)],
    ['another viewer', bob, 10, attendre(20)],
    ['another viewer after the global delay', bob, 30, recu('encore')],
    ['the same viewer inside both, the larger wait', alice, 5, attendre(55)],
    ['the same viewer at 59.2 s, rounded up', alice, 59.2, attendre(1)],
    ['the same viewer after a minute', alice, 60, recu('encore')],
  ])('%s', async (_cas, qui, secondes, reponse) => {
    await registre.message('!rs premier', alice);
    maintenant += secondes * 1000;
    expect(await registre.message('!rs encore', qui)).toBe(reponse);
  });

  it('keys a viewer by id, else login, and puts viewers without either under one key', async () => {
    await registre.message('!rs a', { login: 'carole', userId: '' });
    maintenant += 31_000;
    expect(await registre.message('!rs b', { login: 'carole', userId: '' })).toBe(attendre(29));
    maintenant += 30_000;
    await registre.message('!rs c', {});
    maintenant += 31_000;
    expect(await registre.message('!rs d', {})).toBe(attendre(29));
  });
});

describe('downloads', () => {
  it('does not wait for them and appends tracks in the order they finish', async () => {
    expect(await registre.message('!rs lent', alice)).toBe(recu('lent'));
    maintenant += 30_000;
    expect(await registre.message('!rs rapide', bob)).toBe(recu('rapide'));
    expect(ajouts).toEqual([]);
    telechargements[1].resoudre({ nom_unique: 'b.mp3', nom_original: 'Rapide' });
    telechargements[0].resoudre({ nom_unique: 'a.mp3', nom_original: 'Lent' });
    await vi.waitFor(() => expect(ajouts).toEqual([['b.mp3', 0, 'Rapide'], ['a.mp3', 0, 'Lent']]));
  });

  it('accepts an option-like text in the chat and only logs the refusal of the core, cooldowns kept', async () => {
    const erreurs = vi.spyOn(console, 'error').mockImplementation(() => {});
    const refus = "Requête invalide : une URL doit commencer par https:// et une recherche ne peut pas commencer par '-'";
    expect(await registre.message('!rs -x --exec boom', alice)).toBe(recu('-x --exec boom'));
    telechargements[0].rejeter(refus);
    await vi.waitFor(() => expect(erreurs).toHaveBeenCalledWith('[LecteurMusique] !rs par alice échoué :', refus));
    expect(ajouts).toEqual([]);
    maintenant += 20_000;
    expect(await registre.message('!rs x', alice)).toBe(attendre(40));
  });
});

describe('in the page', () => {
  afterEach(() => PontMemoire.retirer());

  it('asks the core for the request unchanged and appends the result to the music store', async () => {
    const pont = new PontMemoire({ lecteur_musique_telecharger_youtube: { nom_unique: 'f.mp3', nom_original: 'Artiste - Titre' } }).installer();
    const { playlist, reinitialiserLecteurMusique } = await import('./store');
    const { get } = await import('svelte/store');
    reinitialiserLecteurMusique();
    const page = new RegistreFactice();
    enregistrerDemandeChanson(page.enregistrer);
    expect(await page.message('!rs  https://youtu.be/abc ', alice)).toBe(recu('https://youtu.be/abc'));
    await vi.waitFor(() => expect(get(playlist)).toMatchObject([{ nomFichier: 'f.mp3', artiste: 'Artiste', nom: 'Titre' }]));
    expect(pont.appels).toEqual([{ cmd: 'lecteur_musique_telecharger_youtube', args: { requete: 'https://youtu.be/abc' } }]);
  });
});
