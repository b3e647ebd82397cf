import { get } from 'svelte/store';
import { describe, expect, it, vi } from 'vitest';
import { CoffreMemoire } from '../../test/coffre-memoire';
import { clipTwitch, presenceChat, subscription } from '../../test/enregistrements';
import { magasinMemoire } from '../../test/pont-memoire';
import { laisser } from '../../test/store-communaute';
import { TOKENS, chargerStore, preparerTestsTwitch } from '../../test/store-twitch';

preparerTestsTwitch();

async function presentation(parametres: Record<string, unknown> = {}, reponses: Record<string, unknown> = {}, signe = true) {
  const coffre = new CoffreMemoire();
  if (signe) coffre.deposerTokens(TOKENS);
  const magasin = magasinMemoire(parametres);
  const s = await chargerStore({ ...magasin.reponses, ...reponses }, coffre);
  const P = await import('./store');
  const C = await import('../communaute/store');
  return { ...s, P, C, magasin };
}

const entree = (id: string, champs: Record<string, unknown> = {}) => ({
  id,
  login: id,
  userId: null,
  favori: false,
  misEnAvant: false,
  notes: '',
  liens: [],
  userInfo: null,
  clips: [],
  derniereMajInfo: null,
  ...champs,
});

describe('next and previous', () => {
  // [entries, presented before, action, presented after]
  it.each([
    [1, null, 'suivant', 'a'],
    [1, null, 'precedent', 'a'],
    [1, 'a', 'precedent', 'a'],
    [3, null, 'suivant', 'a'],
    [3, null, 'precedent', 'c'],
    [3, 'a', 'precedent', 'c'],
    [3, 'c', 'suivant', 'a'],
    [3, 'b', 'precedent', 'a'],
  ])('%i entries, %s presented, %s → %s', async (n, avant, action, apres) => {
    const { P } = await presentation();
    P.streamersPresentation.set(['a', 'b', 'c'].slice(0, n).map((id) => entree(id)) as never);
    P.configPresentation.update((c) => ({ ...c, streamerActifId: avant }));
    if (action === 'suivant') P.streamerSuivant();
    else P.streamerPrecedent();
    expect(get(P.configPresentation).streamerActifId).toBe(apres);
  });
});

describe('chat presence', () => {
  const T0 = Date.UTC(2025, 5, 1);
  it.each([
    [1800000, 1],
    [1800001, 2],
  ])('two messages %i ms apart count %i visit(s)', async (ecart, visites) => {
    const { P } = await presentation();
    P.enregistrerPresence(presenceChat({ user_id: 'u1', login: 'lina', display_name: '', timestamp: T0 }));
    P.enregistrerPresence(presenceChat({ user_id: 'u1', login: 'lina', display_name: 'Lina', timestamp: T0 + ecart }));
    expect(get(P.presenceViewersStore).u1).toEqual({
      login: 'lina',
      display_name: 'Lina',
      messagesTotal: 2,
      sessionsCount: visites,
      premiereVisite: T0,
      derniereVisite: T0 + ecart,
      derniereSessionDebut: visites === 2 ? T0 + ecart : T0,
    });
  });

  it('a first message without a display name stores the login; an empty user id is ignored', async () => {
    const { P } = await presentation();
    P.enregistrerPresence(presenceChat({ user_id: '', login: 'x', display_name: '', timestamp: T0 }));
    P.enregistrerPresence(presenceChat({ user_id: 'u2', login: 'zed', display_name: '', timestamp: T0 }));
    expect(Object.keys(get(P.presenceViewersStore))).toEqual(['u2']);
    expect(get(P.presenceViewersStore).u2.display_name).toBe('zed');
  });

  it('writes at once, then at most once per 5 s with the last change written', async () => {
    const { P, magasin, pont } = await presentation();
    const ecritures = () => pont.appels.filter((a) => a.cmd === 'plugin:store|set' && a.args.key === 'presence-viewers').length;
    for (let i = 0; i < 20; i++) {
      P.enregistrerPresence(presenceChat({ user_id: `u${i}`, login: `v${i}`, timestamp: Date.now() }));
      await laisser(200);
    }
    expect(ecritures()).toBe(1);
    await laisser(5000);
    expect(ecritures()).toBe(2);
    expect(Object.keys(magasin.enregistre.get('presence-viewers') as object)).toHaveLength(20);
  });

  // Viewers with ids made of digits (as Twitch's are), the larger the id the longer ago it was seen.
  const presenceDe = (n: number, maintenant: number) => {
    const carte: Record<string, import('./store').PresenceViewer> = {};
    for (let i = 0; i < n; i++) {
      const vu = maintenant - (i + 1) * 1000;
      carte[String(100000 + i)] = { login: `v${i}`, display_name: '', messagesTotal: 1, sessionsCount: 1, premiereVisite: vu, derniereVisite: vu, derniereSessionDebut: vu };
    }
    return carte;
  };

  it('a message changes a full map where it is, without going through it, and subscribers see the change', async () => {
    const { P } = await presentation();
    let parcours = 0;
    const carte = new Proxy(presenceDe(5000, T0), {
      ownKeys(cible) {
        parcours++;
        return Reflect.ownKeys(cible);
      },
    });
    P.presenceViewersStore.set(carte);
    P.enregistrerPresence(presenceChat({ user_id: '100000', login: 'v0', timestamp: T0 }));
    parcours = 0;
    const vus: number[] = [];
    const arreter = P.presenceViewersStore.subscribe((c) => vus.push(c['100001']?.messagesTotal ?? 0));
    for (let i = 0; i < 50; i++) P.enregistrerPresence(presenceChat({ user_id: i % 2 ? '100001' : `n${i}`, login: 'x', timestamp: T0 + i }));
    arreter();
    expect(parcours).toBe(0);
    expect(get(P.presenceViewersStore)).toBe(carte);
    expect(vus.at(-1)).toBe(26);
    expect(new Set(vus).size).toBe(26);
  });

  it('at 5 000, a newcomer takes the place of the least recently seen; one unseen for 90 days leaves with the next message', async () => {
    const { P } = await presentation();
    P.presenceViewersStore.set(presenceDe(5000, T0));
    P.enregistrerPresence(presenceChat({ user_id: '104999', login: 'v4999', timestamp: T0 }));
    P.enregistrerPresence(presenceChat({ user_id: '7', login: 'nouveau', timestamp: T0 + 1 }));
    const carte = get(P.presenceViewersStore);
    expect(Object.keys(carte)).toHaveLength(5000);
    expect(['104999', '7'].every((id) => id in carte)).toBe(true);
    expect('104998' in carte).toBe(false);
    expect(carte['104999'].messagesTotal).toBe(2);

    // 90 days after 1.5 s before T0: every viewer seen 2 s or more before T0 leaves.
    P.enregistrerPresence(presenceChat({ user_id: '8', login: 'autre', timestamp: T0 + 90 * 86400000 - 1500 }));
    expect(Object.keys(get(P.presenceViewersStore)).sort()).toEqual(['100000', '104999', '7', '8']);
  });

  it('keeps viewers of the last 90 days, at most 5 000 of them, the most recently seen', async () => {
    const { P } = await presentation();
    const maintenant = Date.UTC(2025, 5, 1);
    const carte: Record<string, import('./store').PresenceViewer> = {};
    for (let i = 0; i < 5003; i++) {
      const vu = maintenant - i * 1000;
      carte[`u${i}`] = { login: '', display_name: '', messagesTotal: 1, sessionsCount: 1, premiereVisite: vu, derniereVisite: vu, derniereSessionDebut: vu };
    }
    carte.vieux = { ...carte.u0, derniereVisite: maintenant - 91 * 86400000 };
    const garde = P.presenceLimitee(carte, maintenant);
    expect(Object.keys(garde)).toHaveLength(5000);
    expect(['vieux', 'u5000', 'u5001', 'u5002'].some((id) => id in garde)).toBe(false);
  });
});

describe('the list and its Twitch data', () => {
  it('adds a login trimmed, without "@", in lower case, then fetches profile and clips', async () => {
    const user = { id: '77', login: 'lina', display_name: 'Lina', profile_image_url: 'https://img/77.png' };
    const { P, notifications, pont } = await presentation({}, { twitch_get_user_info: user, twitch_get_clips: [{ id: 'c1', url: 'u', title: 't', thumbnail_url: '', duration: 29.6 }] });
    await P.ajouterStreamer('  @LiNa ');
    await P.ajouterStreamer('lina');
    await P.ajouterStreamer('   ');
    expect(get(P.streamersPresentation).map((s) => [s.login, s.userId, s.clips.length])).toEqual([['lina', '77', 1]]);
    expect(pont.appels.find((a) => a.cmd === 'twitch_get_clips')!.args).toMatchObject({ broadcasterId: '77', first: 10 });
    expect(notifications).toEqual([
      'info: Ajout de lina — récupération des infos…',
      'succes: Infos de Lina récupérées (1 clip(s)).',
      'erreur: lina est déjà dans votre liste.',
      'erreur: Veuillez saisir un login Twitch valide.',
    ]);
  });

  it.each([
    [new Error('utilisateur_introuvable'), 'erreur: Streamer "ghost" introuvable sur Twitch.'],
    [new Error('rate_limite'), 'erreur: Twitch limite les requêtes. Réessayez dans quelques secondes.'],
    [new Error('Helix 500'), 'erreur: Erreur récupération infos : Helix 500'],
  ])('a failed profile read (%s) keeps the entry without profile', async (erreur, texte) => {
    const { P, notifications } = await presentation({}, { twitch_get_user_info: erreur });
    await P.ajouterStreamer('ghost');
    expect(get(P.streamersPresentation)[0].userInfo).toBeNull();
    expect(notifications.at(-1)).toBe(texte);
  });

  it('a follower picked while Twitch is out of reach is saved all the same', async () => {
    const { P, magasin } = await presentation({}, { twitch_get_user_info: new Error('Erreur get user : Could not connect to server') });
    P.ajouterFollower({ user_id: '9', user_login: 'Amie' });
    await vi.advanceTimersByTimeAsync(2000);
    expect(get(P.streamersPresentation).map((s) => [s.login, s.userInfo])).toEqual([['amie', null]]);
    expect((magasin.enregistre.get('presentation-streamers') as { login: string }[]).map((s) => s.login)).toEqual(['amie']);
  });

  it('only web links are kept, and opened through the system browser', async () => {
    const { P, pont } = await presentation();
    P.streamersPresentation.set([entree('a')] as never);
    P.mettreAJourLiens('a', [
      { label: 'Site', url: 'https://exemple.org' },
      { label: 'Local', url: 'file:///etc/passwd' },
      { label: 'Script', url: 'javascript:alert(1)' },
    ]);
    expect(get(P.streamersPresentation)[0].liens).toEqual([{ label: 'Site', url: 'https://exemple.org' }]);
    await P.ouvrirLien('javascript:alert(1)');
    await P.ouvrirLien(' http://exemple.org/a ');
    expect(pont.appels.filter((a) => a.cmd === 'ouvrir_url').map((a) => a.args.url)).toEqual(['http://exemple.org/a']);
  });
});

describe('snapshot and restart', () => {
  it('stats from presence and subscription; no user id gives zeros; a removed entry stops the presentation', async () => {
    const { P, C } = await presentation();
    C.subscriptions.set([subscription({ user_id: '9', user_login: 'b', user_name: 'B', tier: '2000' })]);
    P.presenceViewersStore.set({ '9': { login: 'b', display_name: 'B', messagesTotal: 4, sessionsCount: 2, premiereVisite: 1, derniereVisite: 2, derniereSessionDebut: 2 } });
    P.streamersPresentation.set([entree('a'), entree('b', { userId: '9' })] as never);
    P.lancerPresentation('b');
    expect(P.snapshotPresentation().streamer!.stats).toEqual({ messagesTotal: 4, sessionsCount: 2, premiereVisite: 1, derniereVisite: 2, estSub: true, tierSub: '2000' });
    P.lancerPresentation('a');
    expect(P.snapshotPresentation().streamer!.stats).toEqual({ messagesTotal: 0, sessionsCount: 0, estSub: false, tierSub: null });
    P.supprimerStreamer('a');
    expect(P.snapshotPresentation()).toEqual({ actif: false, streamer: null, clipEnLecture: null });
  });

  it('a playing clip goes with the clip settings the broadcast page resolves it with', async () => {
    const { P } = await presentation();
    const G = await import('../twitch/clips-gql');
    G.definirParametresGql({ adresse: 'https://gql.example/gql', clientId: 'idclient' });
    P.streamersPresentation.set([entree('a')] as never);
    P.lancerPresentation('a');
    expect(P.snapshotPresentation()).not.toHaveProperty('resolutionClip');
    P.lancerClip(clipTwitch({ id: 'C1', title: 'Le saut', thumbnail_url: '', duration: 20, url: 'https://clips.twitch.tv/C1' }));
    expect(P.snapshotPresentation()).toMatchObject({
      clipEnLecture: { id: 'C1' },
      resolutionClip: { adresse: 'https://gql.example/gql', clientId: 'idclient' },
    });
    P.arreterClip();
    expect(P.snapshotPresentation()).not.toHaveProperty('resolutionClip');
  });

  it('after a restart the list is back without import marks, and no presentation runs by itself', async () => {
    const stockes = [{ ...entree('a'), _source: 'follower', _presence: 3, _estSub: true }];
    const { P } = await presentation({ 'presentation-streamers': stockes, 'presentation-config': { streamerActifId: 'a', position: null, clipEnLecture: { id: 'c' } } }, {}, false);
    await P.chargerConfigPresentation();
    expect(Object.keys(get(P.streamersPresentation)[0])).not.toContain('_source');
    expect(get(P.configPresentation)).toEqual({ streamerActifId: null, position: null, clipEnLecture: null });
    expect(P.snapshotPresentation().actif).toBe(false);
  });
});
