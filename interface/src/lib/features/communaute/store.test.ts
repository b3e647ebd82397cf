import { get } from 'svelte/store';
import { describe, expect, it } from 'vitest';
import { clipTwitch, streamInfo, subscription } from '../../test/enregistrements';
import { communaute, follower, laisser, pagesFollowers, plage } from '../../test/store-communaute';
import { VALIDATION, preparerTestsTwitch } from '../../test/store-twitch';

preparerTestsTwitch();

const HISTORIQUE = 'communaute-historique-unfollows';
const SNAPSHOT = 'communaute-snapshot-followers';

describe('follower comparison between two starts', () => {
  const cas: {
    nom: string;
    avant: number[] | null;
    maintenant: number[];
    total?: number;
    historique?: number;
    unfollows: string[];
    notification: string | null;
  }[] = [
    { nom: 'first start: every follower is new, nothing lost', avant: null, maintenant: plage(1, 5), unfollows: [], notification: null },
    { nom: 'one follower gone', avant: plage(1, 5), maintenant: [1, 2, 4, 5], unfollows: ['f3'], notification: '1 unfollow(s) détecté(s) depuis la dernière session.' },
    { nom: '498 in the history and 5 more lost: the 3 oldest go', avant: plage(1, 10), maintenant: plage(1, 5), historique: 498, unfollows: ['f6', 'f7', 'f8', 'f9', 'f10'], notification: '5 unfollow(s) détecté(s) depuis la dernière session.' },
    // 2 100 followers, 2 000 read: f2001… were simply not read, only f50 (inside the window) is lost.
    { nom: 'a read capped at 20 pages reports only inside its window', avant: plage(1, 2100), maintenant: plage(1, 2001).filter((n) => n !== 50), total: 2100, unfollows: ['f50'], notification: '1 unfollow(s) détecté(s) depuis la dernière session.' },
  ];
  it.each(cas)('$nom', async ({ avant, maintenant, total, historique, unfollows, notification }) => {
    const parametres: Record<string, unknown> = {};
    if (avant) parametres[SNAPSHOT] = avant.map(follower);
    if (historique) parametres[HISTORIQUE] = plage(1, historique).map((n) => ({ ...follower(10000 + n), dateDetection: '2025-01-01T00:00:00.000Z' }));
    const { C, magasin, notifications } = await communaute({ twitch_get_followers: pagesFollowers(maintenant, total) }, parametres);
    await C.chargerConfigCommunaute();
    await laisser();
    C.arreterPollingCommunaute();
    expect(get(C.unfollowsDetectes).map((f) => f.user_id)).toEqual(unfollows);
    expect(notifications.filter((n) => n.includes('unfollow'))).toEqual(notification ? [`attention: ${notification}`] : []);
    const snapshot = magasin.enregistre.get(SNAPSHOT) as { user_id: string }[];
    expect(snapshot).toHaveLength(Math.min(maintenant.length, 2000));
    const hist = get(C.historiqueUnfollows);
    expect(hist.length).toBe(Math.min(500, (historique ?? 0) + unfollows.length));
    if (unfollows.length > 0) {
      expect(hist.slice(-unfollows.length).map((h) => h.user_id)).toEqual(unfollows);
      expect(hist.at(-1)!.dateDetection).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
      expect(magasin.enregistre.get(HISTORIQUE)).toEqual(hist);
    }
    if (historique === 498) expect(hist[0].user_id).toBe('f10004');
  });

  it('reports a lost follower once: the next start compares with the new snapshot', async () => {
    const { C, magasin } = await communaute({ twitch_get_followers: pagesFollowers([1, 2]) }, { [SNAPSHOT]: plage(1, 3).map(follower) });
    await C.comparerSnapshotFollowers();
    expect(get(C.unfollowsDetectes)).toHaveLength(1);
    await C.comparerSnapshotFollowers();
    expect(get(C.unfollowsDetectes)).toEqual([]);
    expect(magasin.enregistre.get(HISTORIQUE)).toHaveLength(1);
  });

  it('a failed read compares nothing and leaves the snapshot; detection off does nothing', async () => {
    const avant = plage(1, 3).map(follower);
    const { C, magasin } = await communaute({ twitch_get_followers: new Error('Helix 500') }, { [SNAPSHOT]: avant });
    await C.comparerSnapshotFollowers();
    expect(magasin.enregistre.get(SNAPSHOT)).toEqual(avant);
    C.configCommunaute.update((c) => ({ ...c, detecterUnfollows: false }));
    await C.comparerSnapshotFollowers();
    expect(get(C.unfollowsDetectes)).toEqual([]);
  });
});

describe('reading the audience', () => {
  it('reads 250 followers over 3 pages, then asks pictures only for ids it does not know', async () => {
    const demandes: string[][] = [];
    const { C, pont } = await communaute({
      twitch_get_followers: pagesFollowers(plage(1, 250)),
      twitch_get_moderateurs: [{ user_id: 'f1', user_login: 'follower1', user_name: 'Follower1' }, { user_id: 'm9', user_login: 'mod9', user_name: 'Mod9' }],
      twitch_get_avatars: (a: Record<string, unknown>) => {
        demandes.push(a.userIds as string[]);
        return (a.userIds as string[]).map((id) => ({ user_id: id, avatar_url: id === 'f2' ? '' : `https://img/${id}.png` }));
      },
    });
    await C.chargerFollowers();
    await C.chargerModerateurs();
    expect(pont.appels.filter((a) => a.cmd === 'twitch_get_followers').map((a) => a.args.after)).toEqual([null, 'c100', 'c200']);
    expect([get(C.followers).length, get(C.totalFollowers)]).toEqual([250, 250]);
    await C.chargerAvatars();
    expect(demandes[0]).toHaveLength(251);
    expect(demandes[0].at(-1)).toBe('m9');
    // f2 came back without a picture: asked again, and only it.
    await C.chargerAvatars();
    expect(demandes[1]).toEqual(['f2']);
  });

  it('subscribers with points, gift count and tiers; missing scopes skip the reads', async () => {
    const subs = [
      subscription({ user_id: 's1', user_login: 'a', user_name: 'A', tier: '1000', is_gift: true }),
      subscription({ user_id: 's2', user_login: 'b', user_name: 'B', tier: '3000', is_gift: false }),
      subscription({ user_id: 's2', user_login: 'b', user_name: 'B', tier: '2000', is_gift: false }),
    ];
    const { C } = await communaute({ twitch_get_subscriptions: { total: 3, points: 7, data: subs } });
    expect(await C.chargerSubs()).toEqual({ total: 3, points: 7, data: subs });
    expect(get(C.tiersSubs)).toEqual({ s1: '1000', s2: '2000' });
    expect([...get(C.idsSubs)]).toEqual(['s1', 's2']);
    const sans = await communaute({}, {}, ['channel:read:subscriptions', 'moderator:read:vips']);
    expect(await sans.C.chargerSubs()).toBeNull();
    expect(await sans.C.chargerVips()).toBeNull();
    expect(await sans.C.chargerFollowers()).toBeNull();
    expect(sans.pont.commandes().filter((c) => c.startsWith('twitch_get_'))).toEqual([]);
  });

  it('a sign-out empties the lists, a new sign-in reads them again; polling falls back to 60 s', async () => {
    const { C, twitch, pont } = await communaute(
      { twitch_get_followers: pagesFollowers([1, 2]), twitch_get_stream_info: streamInfo({ type: 'live', viewer_count: 12, started_at: '2025-01-01T00:00:00Z' }) },
      { 'communaute-config': { intervallePolling: 0 } },
    );
    await C.chargerConfigCommunaute();
    await laisser();
    expect([get(C.followers).length, get(C.nombreViewers), get(C.estEnLigne)]).toEqual([2, 12, true]);
    const lectures = () => pont.appels.filter((a) => a.cmd === 'twitch_get_stream_info').length;
    const avant = lectures();
    await laisser(60000);
    expect(lectures()).toBe(avant + 1);
    twitch.twitchConnecte.set(true); // the start-up check confirms the same sign-in: nothing read twice
    await laisser();
    expect(pont.appels.filter((a) => a.cmd === 'twitch_get_followers')).toHaveLength(2);
    twitch.twitchConnecte.set(false);
    expect([get(C.followers), get(C.streamInfo), get(C.totalFollowers)]).toEqual([[], null, 0]);
    await laisser(120000);
    expect(lectures()).toBe(avant + 1);
    twitch.twitchConnecte.set(true);
    await laisser();
    expect(get(C.followers)).toHaveLength(2);
    C.arreterPollingCommunaute();
  });

  it('a reading that failed at start (a stale token) is done again when the sign-in is confirmed', async () => {
    let appels = 0;
    const pages = pagesFollowers([1, 2, 3]);
    const { C, twitch } = await communaute({ twitch_get_followers: (a) => (++appels <= 2 ? new Error('Helix 503') : pages(a)) });
    await C.chargerConfigCommunaute();
    await laisser();
    expect(get(C.followers)).toEqual([]);
    twitch.twitchConnecte.set(true);
    await laisser();
    expect(get(C.followers)).toHaveLength(3);
    C.arreterPollingCommunaute();
  });
});

describe('start with a stored sign-in', () => {
  const EXPIREE = 'Session Twitch expirée. Reconnectez-vous pour utiliser les fonctionnalités communauté.';

  // The dashboard starts the community store before the sign-in check, and neither waits for the other;
  // the validation answers late so the store's own Helix calls would otherwise reach Twitch first.
  it.each([
    {
      nom: 'a refresh Twitch refuses: only the sign-in warning, and nothing is read with the dead token',
      validation: new Error('token_invalide'),
      avertissements: [EXPIREE],
      lectures: 0,
    },
    { nom: 'a confirmed sign-in: the audience is read once, after the check', validation: VALIDATION, avertissements: [], lectures: 1 },
  ])('$nom', async ({ validation, avertissements, lectures }) => {
    let validationRendue = false;
    /** For each follower read: had the check had its answer by then. */
    const apresValidation: boolean[] = [];
    const page = pagesFollowers([1]);
    const { C, twitch, pont, notifications } = await communaute({
      twitch_valider_token: () =>
        new Promise((ok, ko) =>
          setTimeout(() => {
            validationRendue = true;
            if (validation instanceof Error) ko(validation.message);
            else ok(validation);
          }, 50),
        ),
      twitch_refresh_token: new Error('Refresh token 400 Bad Request : {"status":400,"message":"Invalid refresh token"}'),
      twitch_get_followers: (a) => {
        apresValidation.push(validationRendue);
        return validation instanceof Error ? new Error('token_invalide') : page(a);
      },
    });
    void C.chargerConfigCommunaute();
    void twitch.verifierConnexionTwitch();
    await laisser(100);
    C.arreterPollingCommunaute();
    expect(notifications.filter((n) => n.includes('Session Twitch'))).toEqual(avertissements.map((t) => `attention: ${t}`));
    // One read by the loader and one by the comparison with the last start.
    expect(apresValidation).toEqual(Array(2 * lectures).fill(true));
    expect(get(C.followers)).toHaveLength(lectures);
    expect(pont.commandes().filter((c) => c === 'twitch_refresh_token').length).toBeLessThanOrEqual(1);
  });
});

describe('welcome clips for the audience at start', () => {
  const VIEWERS = 'clip-bienvenue-viewers';
  const clipDe = (chaine: string) =>
    clipTwitch({
      id: `Clip${chaine}`,
      url: `https://clips.twitch.tv/Clip${chaine}`,
      title: `Clip de ${chaine}`,
      duration: 12,
      thumbnail_url: `https://vignettes.example/${chaine}.jpg`,
    });
  const lignes = () => (console.info as unknown as { mock: { calls: unknown[][] } }).mock.calls.map((c) => String(c[0])).filter((l) => l.startsWith('[Communaute] Auto-attribution'));

  it('the followers and the streamer without a clip get their channel\'s latest, once per page life', async () => {
    const deja = { actif: true, clip: { url: 'Ancien', type: 'twitch', duree: 5000, titre: 'Ancien', thumbnail: null, videoUrl: null }, display_name: 'Follower2' };
    const { C, pont, magasin } = await communaute(
      {
        twitch_get_followers: pagesFollowers([1, 2, 3]),
        // The streamer's channel and follower 1's have clips; follower 3's has none.
        twitch_get_clips: (a) => (['424242', 'f1'].includes(a.broadcasterId) ? [clipDe(a.broadcasterId)] : []),
      },
      { [VIEWERS]: { twitch: { f2: deja } } },
    );
    await C.chargerConfigCommunaute();
    await laisser(1000);
    C.arreterPollingCommunaute();
    expect(lignes()).toEqual([
      '[Communaute] Auto-attribution clips : 3/4 viewer(s) à traiter',
      '[Communaute] Auto-attribution clips terminée : 2 clip(s), 1 sans clip, 0 échec(s)',
    ]);
    // Asked in order: the streamer first (not among the followers), then the followers without a clip.
    expect(pont.appels.filter((a) => a.cmd === 'twitch_get_clips').map((a) => [a.args.broadcasterId, a.args.first])).toEqual([
      ['424242', 1],
      ['f1', 1],
      ['f3', 1],
    ]);
    const enregistres = (magasin.enregistre.get(VIEWERS) as Record<string, Record<string, { actif: boolean; clip: { url: string }; message: string }>>).twitch;
    expect(Object.keys(enregistres).sort()).toEqual(['424242', 'f1', 'f2']);
    expect(enregistres.f1).toMatchObject({ actif: true, clip: { url: 'Clipf1' }, message: 'Bienvenue Follower1 !' });
    expect(enregistres['424242']).toMatchObject({ clip: { url: 'Clip424242' }, message: 'Bienvenue streameuse !' });
    expect(enregistres.f2).toMatchObject(deja);

    // Once per page life: a later call asks nothing more.
    await C.attribuerClipsFollowers();
    expect(pont.appels.filter((a) => a.cmd === 'twitch_get_clips')).toHaveLength(3);
  });

  it.each([
    {
      nom: 'everyone already has a clip',
      parametres: { [VIEWERS]: { twitch: { '424242': { actif: true, clip: { url: 'a' } }, f1: { actif: true, clip: { url: 'b' } } } } },
      ligne: '[Communaute] Auto-attribution clips : tous les viewers ont déjà un clip',
    },
    { nom: 'each failure counted', parametres: {}, clips: new Error('Helix 500'), ligne: '[Communaute] Auto-attribution clips terminée : 0 clip(s), 0 sans clip, 2 échec(s)' },
  ])('$nom', async ({ parametres, clips, ligne }) => {
    const { C, pont } = await communaute({ twitch_get_followers: pagesFollowers([1]), ...(clips ? { twitch_get_clips: clips } : {}) }, parametres);
    await C.chargerConfigCommunaute();
    await laisser(1000);
    C.arreterPollingCommunaute();
    expect(lignes().at(-1)).toBe(ligne);
    if (!clips) expect(pont.commandes()).not.toContain('twitch_get_clips');
  });
});

describe('moderation', () => {
  const cas: { nom: string; appel: (C: typeof import('./store')) => Promise<boolean>; commande: string | null; args?: Record<string, unknown>; notification: string }[] = [
    { nom: 'add moderator', appel: (C) => C.ajouterModerateur('u1', 'lina'), commande: 'twitch_ajouter_moderateur', notification: 'succes: lina est maintenant modérateur' },
    { nom: 'remove VIP', appel: (C) => C.retirerVip('u1', 'lina'), commande: 'twitch_retirer_vip', notification: "info: lina n'est plus VIP" },
    { nom: 'ban with an empty reason', appel: (C) => C.bannirUtilisateur('u1', 'lina', '', 0), commande: 'twitch_bannir_utilisateur', args: { reason: 'Banni via Tessaron', duration: null, moderatorId: '424242' }, notification: 'succes: Ban permanent : lina' },
    { nom: 'time-out of 600 s', appel: (C) => C.bannirUtilisateur('u1', 'lina', 'spam', 600), commande: 'twitch_bannir_utilisateur', args: { reason: 'spam', duration: 600 }, notification: 'succes: Timeout 600s : lina' },
    { nom: 'unban', appel: (C) => C.debannirUtilisateur('u1', 'lina'), commande: 'twitch_debannir_utilisateur', args: { moderatorId: '424242' }, notification: 'succes: lina a été débanni' },
    { nom: 'negative time-out refused', appel: (C) => C.bannirUtilisateur('u1', 'lina', '', -5), commande: null, notification: 'erreur: Bannissement : durée invalide (-5)' },
    { nom: 'time-out beyond 14 days refused', appel: (C) => C.bannirUtilisateur('u1', 'lina', '', 2000000), commande: null, notification: 'erreur: Bannissement : durée invalide (2000000)' },
  ];
  it.each(cas)('$nom', async ({ appel, commande, args, notification }) => {
    const { C, pont, notifications } = await communaute();
    expect(await appel(C)).toBe(commande !== null);
    const envoyes = pont.appels.filter((a) => /^twitch_(ajouter|retirer|bannir|debannir)/.test(a.cmd));
    expect(envoyes.map((a) => a.cmd)).toEqual(commande ? [commande] : []);
    if (args) expect(envoyes[0].args).toMatchObject({ accessToken: 'acces-ancien', broadcasterId: '424242', userId: 'u1', ...args });
    expect(notifications).toContain(notification);
  });

  it('a refusal reports the command text and reloads nothing', async () => {
    const { C, pont, notifications } = await communaute({ twitch_ajouter_vip: new Error('token_expire') });
    expect(await C.ajouterVip('u1', 'lina')).toBe(false);
    expect(notifications).toContain('erreur: Ajout VIP : token_expire');
    expect(pont.commandes()).not.toContain('twitch_get_vips');
  });
});

describe('display helpers', () => {
  const maintenant = Date.UTC(2025, 5, 15, 12, 0, 0);
  const ilYa = (jours: number, secondes = 0) => new Date(maintenant - jours * 86400000 - secondes * 1000).toISOString();
  it.each([
    [0, "aujourd'hui"],
    [1, 'hier'],
    [29, 'il y a 29 jours'],
    [45, 'il y a 1 mois'],
    [365, 'il y a 1 an'],
    [800, 'il y a 2 ans et 2 mois'],
  ])('ancienneteRelative %i days → %s', (jours, texte) => expect(require_(jours)).toBe(texte));
  function require_(jours: number) {
    return ancienneteRelativeSync(ilYa(jours), maintenant);
  }
  it.each([
    [3725, '1h 2min'],
    [125, '2min'],
    [9, '9s'],
    [-10, '—'],
  ])('dureeDepuis %i s → %s', (secondes, texte) => expect(dureeDepuisSync(ilYa(0, secondes), maintenant)).toBe(texte));
  it('numbers use the French grouping', () => {
    expect(formaterNombreSync(1234567)).toBe((1234567).toLocaleString('fr-FR'));
    expect([formaterNombreSync(''), formaterNombreSync('abc')]).toEqual(['—', '0']);
  });
});

// The helpers are pure: taken from a module loaded once here.
const helpers = await import('./store');
const ancienneteRelativeSync = helpers.ancienneteRelative;
const dureeDepuisSync = helpers.dureeDepuis;
const formaterNombreSync = helpers.formaterNombre;
