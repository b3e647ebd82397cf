import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ParametresMemoire } from '../../test/parametres-memoire';

vi.mock('../../base/parametres-ui', async (o) => (await import('../../test/parametres-simules')).simuler(await o()));
const { banc } = await import('../../test/parametres-simules');

const R = await import('./registre-commandes');
const L = await import('./commandes-lecteur');
const V = await import('../interactions-viewer/commandes-viewer');
const { soumettreOverlay } = await import('../../base/file-overlays');

const auteur = (roles: Partial<import('./registre-commandes').AuteurCommande> = {}) => ({
  login: 'bob',
  userId: '42',
  estBroadcaster: false,
  estMod: false,
  estVip: false,
  estSub: false,
  ...roles,
});
const viewer = auteur();
const mod = auteur({ estMod: true });
const streamer = auteur({ estBroadcaster: true, login: 'streamer', userId: '1' });

// The overlay queue's cooldowns belong to the page: each case starts an hour after the last one.
let heure = 0;
beforeEach(() => {
  banc.fichier = new ParametresMemoire();
  vi.useFakeTimers({ now: Date.parse('2026-12-16T20:00:00Z') + heure++ * 3_600_000 });
  R.reinitialiserRegistre();
  V.reinitialiserCommandesViewer();
  V.definirHorlogeCommandes(() => Date.now());
});
afterEach(() => {
  // The overlay queue is the page's own: let it drain so the next case starts with it idle.
  vi.runAllTimers();
  vi.useRealTimers();
});

describe('registry dispatch', () => {
  it.each([
    ['!SONG  a   b', mod, 'song:a,b'],
    ['!song', viewer, 'song:'],
    ['!', viewer, null],
    [' !song', viewer, null],
    ['song', viewer, null],
    ['!np x', viewer, 'song:x'],
    ['!ALIASSANS', viewer, null],
    ['!modonly', viewer, null],
    ['!modonly', mod, 'mod'],
    ['!viponly', mod, 'vip'],
    ['!viponly', streamer, 'vip'],
    ['!viponly', auteur({ estSub: true }), null],
    ['!Majuscule', viewer, null],
    ['!boom', viewer, 'Erreur sur la commande !boom.'],
  ])('%j', async (texte, qui, attendu) => {
    R.enregistrerCommande('!song', { alias: ['!np', 'aliassans'], handler: (args) => `song:${args.join(',')}` });
    R.enregistrerCommande('!modonly', { requisRole: 'mod', handler: () => 'mod' });
    R.enregistrerCommande('!viponly', { requisRole: 'vip', handler: () => 'vip' });
    R.enregistrerCommande('!Majuscule', { handler: () => 'jamais' });
    R.enregistrerCommande('!boom', {
      handler: () => {
        throw new Error('panne');
      },
    });
    R.enregistrerCommande('pasdepoint', { handler: () => 'x' });
    expect(await R.traiterCommande(texte, qui)).toBe(attendu);
  });

  it('switching a command off silences its aliases and is saved; a late load keeps newer states', async () => {
    R.enregistrerCommande('!song', { alias: ['!np'], handler: () => 'ok' });
    await R.activerCommande('!song', false);
    expect(await R.traiterCommande('!np', viewer)).toBeNull();
    expect(banc.fichier.enregistre.get('commandes-chat')).toEqual({ '!song': false });
    banc.fichier = new ParametresMemoire({ 'commandes-chat': { '!song': true, '!queue': false } });
    await R.chargerEtatCommandes();
    expect(get(R.etatCommandes)).toEqual({ '!song': false, '!queue': false });
    expect(R.listerCommandes().map((c) => c.nom)).toEqual(['!song']);
  });
});

function lecteurFaux(pistes = 5) {
  const etat = {
    playlist: Array.from({ length: pistes }, (_, i) => ({ id: `p${i}`, nom: `Titre ${i}`, artiste: `Artiste ${i}` })),
    index: 0 as number | null,
    volume: 0.35,
    lecture: true,
    aleatoire: false,
    repetition: 'aucun',
  };
  const lecteur: import('./commandes-lecteur').LecteurCommandes = {
    pisteCourante: () => (etat.index === null ? null : (etat.playlist[etat.index] ?? null)),
    playlist: () => etat.playlist,
    pisteSuivante: () => {
      etat.index = etat.index !== null && etat.index + 1 < etat.playlist.length ? etat.index + 1 : null;
    },
    pistePrecedente: () => {
      etat.index = Math.max(0, (etat.index ?? 0) - 1);
    },
    volume: () => etat.volume,
    definirVolume: (v) => (etat.volume = v),
    enLecture: () => etat.lecture,
    pause: () => (etat.lecture = false),
    reprendre: () => (etat.lecture = true),
    basculerModeAleatoire: () => (etat.aleatoire = !etat.aleatoire),
    modeAleatoire: () => etat.aleatoire,
    basculerModeRepetition: () => (etat.repetition = { aucun: 'tout', tout: 'un', un: 'aucun' }[etat.repetition]!),
    modeRepetition: () => etat.repetition,
  };
  return { etat, lecteur };
}

describe('music commands', () => {
  it.each([
    ['!song', viewer, 0, '🎶 En cours : Titre 0 — Artiste 0'],
    ['!queue', viewer, 0, '🎵 À suivre : 1. Titre 1 — Artiste 1 | 2. Titre 2 — Artiste 2 | 3. Titre 3 — Artiste 3'],
    ['!queue', viewer, 4, 'Fin de la playlist.'],
    ['!queue', viewer, null, '🎵 À suivre : 1. Titre 0 — Artiste 0 | 2. Titre 1 — Artiste 1 | 3. Titre 2 — Artiste 2'],
    ['!song', viewer, null, 'Aucune piste en cours.'],
    ['!skip', viewer, 0, null],
    ['!next', mod, 0, '⏭ Piste suivante : Titre 1 — Artiste 1'],
    ['!skip', mod, 4, 'Fin de la playlist.'],
    ['!prev', streamer, 2, '⏮ Piste précédente : Titre 1 — Artiste 1'],
    ['!volume', viewer, 0, '🔊 Volume actuel : 35%'],
    ['!volume 50', mod, 0, '🔊 Volume actuel : 35%'],
    ['!volume 50%', streamer, 0, '🔊 Volume réglé sur 50%'],
    ['!vol 150', streamer, 0, 'Volume invalide (0-100).'],
    ['!volume abc', streamer, 0, 'Volume invalide (0-100).'],
    ['!pause', mod, 0, '⏸ Musique en pause.'],
    ['!play', mod, 0, 'La musique est déjà en lecture.'],
    ['!shuffle', mod, 0, '🔀 Mode aléatoire activé.'],
    ['!loop', mod, 0, '🔁 Mode répétition : répéter tout.'],
  ])('%j', async (texte, qui, index, attendu) => {
    const { etat, lecteur } = lecteurFaux();
    etat.index = index;
    L.enregistrerCommandesLecteurMusique(lecteur);
    expect(await R.traiterCommande(texte, qui)).toBe(attendu);
  });

  it('pause twice, then play; the volume set by the broadcaster is kept', async () => {
    const { etat, lecteur } = lecteurFaux();
    L.enregistrerCommandesLecteurMusique(lecteur);
    await R.traiterCommande('!pause', mod);
    expect(await R.traiterCommande('!pause', mod)).toBe('La musique est déjà en pause.');
    expect(await R.traiterCommande('!resume', mod)).toBe('▶ Musique reprise.');
    await R.traiterCommande('!volume 0', streamer);
    expect(etat.volume).toBe(0);
    expect(R.listerCommandes()).toHaveLength(9);
  });
});

describe('viewer commands', () => {
  it('normalises names and aliases, refuses duplicates and built-in words', async () => {
    const c = await V.creerCommandeViewer({ nom: '  Salut ', aliases: ['Yo', '', 'salut', '!HEY'] });
    expect(c).toMatchObject({ nom: '!salut', aliases: ['!yo', '!hey'], duree: 5000, cooldown: 0, actif: true });
    expect(await V.creerCommandeViewer({ nom: '!salut' })).toBeNull();
    expect(await V.creerCommandeViewer({ nom: 'song' })).toBeNull();
    expect(await V.creerCommandeViewer({ nom: '!hello', aliases: ['!np'] })).toBeNull();
    expect(await V.modifierCommandeViewer('!yo', { nom: '!skip' })).toBeNull();
    expect(await V.modifierCommandeViewer('!salut', { aliases: ['Coucou'] })).toMatchObject({ aliases: ['!coucou'] });
    expect(Object.keys(banc.fichier.enregistre.get('commandes-viewer') as object)).toEqual(['!salut']);
  });

  it('answers with the cooldown left, rounded up, and refuses the sixth while one shows', async () => {
    V.demarrerBridgeCommandesViewer();
    await V.creerCommandeViewer({ nom: '!hype', cooldown: 10000, reponseChat: 'Hype !', duree: 3000 });
    expect(await R.traiterCommande('!hype', viewer)).toBe('Hype !');
    expect(get(V.commandeEnCours)?.commande?.nom).toBe('!hype');
    vi.advanceTimersByTime(4000);
    expect(await R.traiterCommande('!HYPE', viewer)).toBe('Hype ! (cooldown: 6s)');
    vi.advanceTimersByTime(100);
    expect(await R.traiterCommande('!hype', viewer)).toBe('Hype ! (cooldown: 6s)');
    expect(get(V.commandesViewer)['!hype']!.executions).toBe(1);

    // An overlay is showing: five viewers wait, the sixth is refused for a full queue.
    soumettreOverlay({ type: 'test', cle: 'occupe', userId: 'x', dureeMs: 60000, executer: () => undefined });
    const reponses = [];
    for (let i = 0; i < 6; i++) reponses.push(await R.traiterCommande('!hype', auteur({ userId: `v${i}` })));
    expect(reponses.slice(0, 5)).toEqual(Array(5).fill('Hype !'));
    expect(reponses[5]).toBe('Hype ! (file pleine, réessaie plus tard)');
    vi.advanceTimersByTime(120000);
  });

  it('follows renames, switches and permissions through the bridge', async () => {
    V.demarrerBridgeCommandesViewer();
    await V.creerCommandeViewer({ nom: '!salut', aliases: ['!yo'], reponseChat: 'Salut {pseudo}' });
    expect(await R.traiterCommande('!yo', viewer)).toBe('Salut {pseudo}');
    await V.activerCommandeViewer('!salut', false);
    expect(await R.traiterCommande('!salut', auteur({ userId: 'b' }))).toBeNull();
    expect(await R.traiterCommande('!yo', auteur({ userId: 'c' }))).toBeNull();
    await V.modifierCommandeViewer('!salut', { actif: true, nom: '!bonjour' });
    expect(await R.traiterCommande('!salut', auteur({ userId: 'd' }))).toBeNull();
    expect(await R.traiterCommande('!bonjour', auteur({ userId: 'e' }))).toBe('Salut {pseudo}');
    await V.modifierCommandeViewer('!bonjour', { permissions: { mode: 'roles', roles: ['mod'], whitelist: [] } });
    expect(await R.traiterCommande('!bonjour', streamer)).toBeNull();
    expect(await R.traiterCommande('!bonjour', auteur({ estMod: true, userId: 'f' }))).toBe('Salut {pseudo}');
  });

  it('a command deleted, then created again after a reload under the same name, answers', async () => {
    V.demarrerBridgeCommandesViewer();
    await V.creerCommandeViewer({ nom: '!gg', aliases: ['!wp'], reponseChat: 'GG' });
    await V.supprimerCommandeViewer('!gg');
    await vi.runAllTimersAsync();
    expect(await R.traiterCommande('!gg', viewer)).toBeNull();
    const sauve = banc.fichier.enregistre.get('commandes-chat') as Record<string, boolean>;
    expect(Object.values(sauve)).not.toContain(false);

    // The next page life: states from the file, a fresh registry and bridge.
    const fichier = banc.fichier;
    R.reinitialiserRegistre();
    V.reinitialiserCommandesViewer();
    banc.fichier = fichier;
    await R.chargerEtatCommandes();
    await V.chargerCommandesViewer();
    V.demarrerBridgeCommandesViewer();
    await V.creerCommandeViewer({ nom: '!wp', reponseChat: 'WP' });
    await V.creerCommandeViewer({ nom: '!gg', reponseChat: 'GG' });
    expect(await R.traiterCommande('!gg', auteur({ userId: 'z1' }))).toBe('GG');
    expect(await R.traiterCommande('!wp', auteur({ userId: 'z2' }))).toBe('WP');
  });

  it('an old saved "off" for a word does not silence a command created under it', async () => {
    banc.fichier = new ParametresMemoire({ 'commandes-chat': { '!bis': false } });
    await R.chargerEtatCommandes();
    V.demarrerBridgeCommandesViewer();
    await V.creerCommandeViewer({ nom: '!bis', reponseChat: 'encore' });
    await vi.runAllTimersAsync();
    expect(await R.traiterCommande('!bis', viewer)).toBe('encore');
  });
});

describe('song request through the registry', () => {
  async function registre() {
    const { enregistrerDemandeChanson } = await import('../musique/demande-chanson');
    const { verifierCooldown, enregistrerCooldown } = await import('../../base/file-overlays');
    const demandes: string[] = [];
    enregistrerDemandeChanson(R.enregistrerCommande, {
      verifier: verifierCooldown,
      enregistrer: enregistrerCooldown,
      telecharger: async (r) => (demandes.push(r), { nom_unique: 'a.mp3', nom_original: r }),
      ajouter: () => 'p1',
    });
    return demandes;
  }

  it('refuses with the time left, rounded up, per viewer and for everybody', async () => {
    await registre();
    expect(await R.traiterCommande('!rs daft punk', auteur({ userId: 'a' }))).toBe('🎵 Demande reçue ! Téléchargement de "daft punk" en cours...');
    vi.advanceTimersByTime(10_000);
    expect(await R.traiterCommande('!sr autre', auteur({ userId: 'b' }))).toBe('⏳ Cooldown : attends 20s avant de redemander une musique.');
    vi.advanceTimersByTime(10_000);
    expect(await R.traiterCommande('!rs encore', auteur({ userId: 'a' }))).toBe('⏳ Cooldown : attends 40s avant de redemander une musique.');
  });

  it('quotes at most 80 characters of the request, without direction marks, while the download gets it whole', async () => {
    const demandes = await registre();
    const longue = `\u202Eabc ${'x'.repeat(200)}`;
    const reponse = (await R.traiterCommande(`!rs ${longue}`, viewer))!;
    const cite = /"(.*)"/.exec(reponse)![1]!;
    expect(Array.from(cite)).toHaveLength(80);
    expect(cite).not.toContain('\u202E');
    expect(demandes).toEqual([longue]);
  });
});
