import { get } from 'svelte/store';
import { describe, expect, it, vi } from 'vitest';
import { CoffreMemoire } from '../../test/coffre-memoire';
import { channelInfo } from '../../test/enregistrements';
import { PontMemoire, type Reponse } from '../../test/pont-memoire';
import { TOKENS, chargerStore, enregistrement, refreshRotatif, preparerTestsTwitch } from '../../test/store-twitch';

preparerTestsTwitch();

/** A store signed in with `TOKENS`, whose Twitch accepts only the access token `valide`. */
async function signe(options: { refresh?: Reponse<'twitch_refresh_token'>; valide?: string } = {}) {
  const coffre = new CoffreMemoire();
  coffre.deposerTokens(TOKENS);
  const s = await chargerStore({ twitch_refresh_token: options.refresh ?? refreshRotatif() }, coffre);
  s.twitch.twitchConnecte.set(true);
  const valide = options.valide ?? 'acces-1';
  // Answers after 10 ms (calls then overlap under the fake clock), or at once.
  const helix = (reponse: unknown, delai = 0) => (token: string) =>
    new Promise((ok, ko) => {
      const repondre = () => (token === valide ? ok(reponse) : ko('token_expire'));
      if (delai > 0) setTimeout(repondre, delai);
      else repondre();
    });
  return { ...s, helix };
}

const refreshs = (pont: PontMemoire) => pont.appels.filter((a) => a.cmd === 'twitch_refresh_token').map((a) => a.args.refreshToken);
const EXPIREE = 'attention: Session Twitch expirée. Cliquez pour vous reconnecter.';

describe('appelHelixAvecRefresh', () => {
  it('makes one refresh for five calls that find the token expired together, and all of them succeed', async () => {
    const { pont, twitch, coffre, helix } = await signe({ refresh: refreshRotatif(50) });
    const appels = [1, 2, 3, 4, 5].map((n) => twitch.appelHelixAvecRefresh(helix(n, 10)));
    await vi.advanceTimersByTimeAsync(100);
    expect(await Promise.all(appels)).toEqual([1, 2, 3, 4, 5]);
    expect(refreshs(pont)).toEqual(['rafraichir-ancien']);
    expect(enregistrement(coffre)).toEqual(Object.entries({ ...TOKENS, access_token: 'acces-1', refresh_token: 'rafraichir-1', expires_in: 14001 }));
    // A call that failed with the old token after the refresh ended uses the new one without refreshing.
    const tardif = twitch.appelHelixAvecRefresh((token) => (token === 'acces-ancien' ? Promise.reject('token_expire') : Promise.resolve(token)));
    expect(await tardif).toBe('acces-1');
    expect(refreshs(pont)).toHaveLength(1);
  });

  it.each([
    ['"rate_limite" is passed on, without refresh', () => Promise.reject('rate_limite'), 'rate_limite', 0, true],
    ['another failure is passed on, without refresh', () => Promise.reject('Get Channel Info 500 Internal Server Error : '), 'Get Channel Info 500 Internal Server Error : ', 0, true],
    ['a refreshed call failing for another reason keeps the sign-in', (t: string) => Promise.reject(t === 'acces-ancien' ? 'token_expire' : 'Ban User 403 Forbidden : {}'), 'Ban User 403 Forbidden : {}', 1, true],
    ['a refreshed call refused again ends the sign-in', () => Promise.reject('token_invalide'), 'token_invalide', 1, false],
  ])('%s', async (_, appel, echec, nombreRefreshs, garde) => {
    const { pont, twitch, coffre, notifications, ouvertures } = await signe();
    await expect(twitch.appelHelixAvecRefresh(appel)).rejects.toBe(echec);
    await vi.advanceTimersByTimeAsync(0);
    expect(refreshs(pont)).toHaveLength(nombreRefreshs);
    expect(coffre.texteTokens() !== null).toBe(garde);
    expect(get(twitch.twitchConnecte)).toBe(garde);
    expect(notifications).toEqual(garde ? [] : [EXPIREE]);
    expect(ouvertures).toEqual(garde ? [] : ['connexions']);
  });

  it.each([
    ['Twitch refuses the refresh: the sign-in ends', 'Refresh token 400 Bad Request : {"message":"Invalid refresh token"}', false],
    ['the refresh cannot reach Twitch: the tokens stay', 'Erreur refresh token : Connection refused', true],
  ])('%s', async (_, echec, garde) => {
    const { twitch, coffre, notifications, helix } = await signe({ refresh: () => new Error(echec) });
    await expect(twitch.appelHelixAvecRefresh(helix('x'))).rejects.toBe(echec);
    await vi.advanceTimersByTimeAsync(0);
    expect(coffre.texteTokens() !== null).toBe(garde);
    expect(get(twitch.twitchConnecte)).toBe(garde);
    expect(notifications).toEqual(garde ? [] : [EXPIREE]);
  });

  it('fails with "Non connecté à Twitch" without a record, calling nothing', async () => {
    const { pont, twitch } = await chargerStore();
    const appel = vi.fn();
    await expect(twitch.appelHelixAvecRefresh(appel)).rejects.toBe('Non connecté à Twitch');
    expect(appel).not.toHaveBeenCalled();
    expect(pont.commandes().filter((c) => c.startsWith('twitch_') && c !== 'twitch_obtenir_cle_coffre')).toEqual([]);
  });
});

describe('paginerHelix', () => {
  type Page = { data: number[]; total?: number; pagination_cursor?: string; points?: number };
  it.each([
    ['stops on empty data even with a cursor', [{ data: [1, 2], pagination_cursor: 'c1', total: 5 }, { data: [], pagination_cursor: 'c2', total: 0 }], 2, { total: 5, data: [1, 2], points: 0 }],
    ['stops without a cursor, keeping the last extra a page gives', [{ data: [1], pagination_cursor: 'c1', points: 3 }, { data: [2] }], 2, { total: 0, data: [1, 2], points: 3 }],
    ['stops after 20 pages even when a cursor remains', Array.from({ length: 25 }, (_, i) => ({ data: [i], pagination_cursor: `c${i + 1}` })), 20, { total: 0, data: Array.from({ length: 20 }, (_, i) => i), points: 0 }],
  ] as [string, Page[], number, object][])('%s', async (_, pages, nombre, attendu) => {
    const { twitch } = await signe({ valide: 'acces-ancien' });
    const curseurs: (string | null)[] = [];
    const resultat = await twitch.paginerHelix<Page>({
      appelPage: async (_token, curseur) => (curseurs.push(curseur), pages[curseurs.length - 1]),
      clesExtras: ['points'],
    });
    expect(resultat).toEqual(attendu);
    expect(curseurs).toHaveLength(nombre);
    expect(curseurs.slice(0, 2)).toEqual([null, 'c1'].slice(0, Math.min(2, nombre)));
  });

  it('drops the gathered pages when one fails', async () => {
    const { twitch } = await signe({ valide: 'acces-ancien' });
    const pages = [Promise.resolve({ data: [1], pagination_cursor: 'c' }), Promise.reject('rate_limite')];
    await expect(twitch.paginerHelix({ appelPage: () => pages.shift()! })).rejects.toBe('rate_limite');
  });
});

describe('channel information and categories', () => {
  it('saves the channel, then reads it back before the saving flag drops', async () => {
    const info = channelInfo({ broadcaster_id: '424242', title: 'Nouveau titre', tags: ['FR'] });
    const coffre = new CoffreMemoire();
    coffre.deposerTokens(TOKENS);
    const { pont, twitch, notifications } = await chargerStore({ twitch_modify_channel_info: null, twitch_get_channel_info: info }, coffre);
    const drapeaux: boolean[] = [];
    twitch.twitchSauvegardeEnCours.subscribe((v) => drapeaux.push(v));
    twitch.twitchChannelInfo.subscribe((v) => v && drapeaux.push(get(twitch.twitchSauvegardeEnCours)));
    expect(await twitch.sauverChannelInfo({ titre: 'Nouveau titre', gameId: '509658', langue: 'fr', tags: ['FR'] })).toBe(true);
    expect(drapeaux).toEqual([false, true, true, false]);
    expect(get(twitch.twitchChannelInfo)).toEqual(info);
    expect(pont.appels.find((a) => a.cmd === 'twitch_modify_channel_info')!.args).toEqual({
      accessToken: 'acces-ancien', broadcasterId: '424242', titre: 'Nouveau titre', gameId: '509658', langue: 'fr', tags: ['FR'],
    });
    expect(notifications).toEqual(['succes: Configuration du stream mise à jour sur Twitch']);
  });

  it.each([
    ['rate_limite', 'attention: Twitch limite le nombre de requêtes (quota partagé). Réessayez dans quelques secondes.'],
    ['Get Channel Info 500 Internal Server Error : ', 'erreur: Chargement infos chaîne : Get Channel Info 500 Internal Server Error : '],
  ])('reports a failed read of the channel (%s)', async (echec, notification) => {
    const coffre = new CoffreMemoire();
    coffre.deposerTokens(TOKENS);
    const { twitch, notifications } = await chargerStore({ twitch_get_channel_info: new Error(echec) }, coffre);
    expect(await twitch.chargerChannelInfo()).toBeNull();
    expect([notifications, get(twitch.twitchChargement)]).toEqual([[notification], false]);
  });

  it('refuses to save without a stored broadcaster, calling nothing', async () => {
    const { pont, twitch, notifications } = await chargerStore();
    expect(await twitch.sauverChannelInfo({ titre: '', gameId: '', langue: '', tags: [] })).toBe(false);
    expect(notifications).toEqual(['erreur: Non connecté à Twitch']);
    expect(pont.commandes()).not.toContain('twitch_modify_channel_info');
  });

  it('searches with the text as typed, asks nothing for blanks, and empties the list on failure', async () => {
    const coffre = new CoffreMemoire();
    coffre.deposerTokens(TOKENS);
    const categories = [{ id: '1', name: 'Zelda', box_art_url: '' }];
    let reponse: typeof categories | Error = categories;
    const { pont, twitch } = await chargerStore({ twitch_search_categories: () => reponse }, coffre);
    expect(await twitch.rechercherCategoriesTwitch(' zelda ')).toEqual(categories);
    expect(pont.appels.find((a) => a.cmd === 'twitch_search_categories')!.args.query).toBe(' zelda ');
    expect(await twitch.rechercherCategoriesTwitch('  \t')).toEqual([]);
    expect(get(twitch.twitchCategories)).toEqual([]);
    expect(pont.commandes().filter((c) => c === 'twitch_search_categories')).toHaveLength(1);
    reponse = new Error('rate_limite');
    twitch.twitchCategories.set(categories);
    expect(await twitch.rechercherCategoriesTwitch('z')).toEqual([]);
    expect(get(twitch.twitchCategories)).toEqual([]);
  });
});
