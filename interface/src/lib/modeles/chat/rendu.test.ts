import { describe, expect, it } from 'vitest';
import {
  avatarParDefaut,
  couleurDepuisNom,
  couleurSure,
  decouperEmotes,
  familleDePolice,
  fondChat,
  formaterHeure,
  iconeBadge,
  POLICES_CHAT,
  PRESETS_FOND_CHAT,
  texteAffiche,
  trierBadges,
  urlAvatarSure,
  urlEmoteSure,
} from './rendu';

const E = 'https://static-cdn.jtvnw.net/emoticons/v2/25/default/dark/1.0';
const emote = (start: number, end: number, url = E) => ({ id: '25', start, end, url });

describe('decouperEmotes', () => {
  it.each([
    ['no emote', 'salut', [], [{ type: 'texte', texte: 'salut' }]],
    ['empty text', '', [], [{ type: 'texte', texte: '' }]],
    [
      'middle word',
      'a Kappa b',
      [emote(2, 6)],
      [
        { type: 'texte', texte: 'a ' },
        { type: 'emote', texte: 'Kappa', url: E },
        { type: 'texte', texte: ' b' },
      ],
    ],
    // Positions count characters: the emoji before takes one position, not two.
    [
      'astral character before',
      '😀 Kappa',
      [emote(2, 6)],
      [
        { type: 'texte', texte: '😀 ' },
        { type: 'emote', texte: 'Kappa', url: E },
      ],
    ],
    [
      'two emotes given out of order, astral between',
      'Kappa 🎉🎉 Kappa',
      [emote(9, 13), emote(0, 4)],
      [
        { type: 'emote', texte: 'Kappa', url: E },
        { type: 'texte', texte: ' 🎉🎉 ' },
        { type: 'emote', texte: 'Kappa', url: E },
      ],
    ],
    // Overlapping or reversed ranges from a faulty peer are skipped, never duplicate text.
    ['overlapping range skipped', 'KappaKappa', [emote(0, 4), emote(3, 7)], [
      { type: 'emote', texte: 'Kappa', url: E },
      { type: 'texte', texte: 'Kappa' },
    ]],
  ])('%s', (_nom, texte, emotes, attendu) => {
    expect(decouperEmotes(texte, emotes)).toEqual(attendu);
  });
});

describe('colours and avatars', () => {
  it.each([
    ['', 'hsl(0, 0%, 70%)'],
    ['a', 'hsl(97, 70%, 60%)'],
    ['Viewer42', 'hsl(200, 70%, 60%)'],
    ['Streamer', 'hsl(309, 70%, 60%)'],
    // Long names overflow 32 bits; UTF-16 units count (the emoji is two).
    ['xXx_Sniper_Elite_2000_xXx', 'hsl(124, 70%, 60%)'],
    ['😀x', 'hsl(229, 70%, 60%)'],
  ])('couleurDepuisNom(%j)', (nom, attendu) => expect(couleurDepuisNom(nom)).toBe(attendu));

  it('draws the avatar letter escaped and the document percent-encoded', () => {
    const uri = avatarParDefaut('<script>', '#ff0000');
    expect(uri.startsWith('data:image/svg+xml,')).toBe(true);
    const svg = decodeURIComponent(uri.slice('data:image/svg+xml,'.length));
    expect(svg).toContain('>&lt;</text>');
    expect(svg).toContain('fill="#ff0000"');
    expect(svg).toContain('viewBox="0 0 64 64"');
    expect(uri).not.toMatch(/[<>"# ]/);
    // A colour that would break out of the attribute is replaced by the computed one.
    const malveillant = decodeURIComponent(avatarParDefaut('bob', '"/><script>').slice(19));
    expect(malveillant).toContain(`fill="${couleurDepuisNom('bob')}"`);
    expect(decodeURIComponent(avatarParDefaut('', null).slice(19))).toContain('>?</text>');
    expect(decodeURIComponent(avatarParDefaut('émile').slice(19))).toContain('>É</text>');
  });

  it.each([
    ['#A1b2C3', '#A1b2C3'],
    ['#fff', null],
    ['red', null],
    ['#000000;background:url(x)', null],
    [42, null],
  ])('couleurSure(%j)', (c, attendu) => expect(couleurSure(c)).toBe(attendu));
});

describe('addresses from the chat', () => {
  it.each([
    [E, E],
    ['http://static-cdn.jtvnw.net/emoticons/v2/25/default/dark/1.0', null],
    ['https://evil.example/x.png', null],
    ['javascript:alert(1)', null],
    [null, null],
  ])('emote %j', (url, attendu) => expect(urlEmoteSure(url)).toBe(attendu));

  it.each([
    ['https://static-cdn.jtvnw.net/u/a.png', true],
    ['http://127.0.0.1/a.png', false],
    ['data:image/svg+xml,<svg/>', false],
    ['', false],
  ])('avatar %j', (url, sur) => expect(urlAvatarSure(url) !== null).toBe(sur));

  it('shows a "/me" line without its control wrapper', () => {
    expect(texteAffiche('\x01ACTION danse\x01')).toBe('danse');
    expect(texteAffiche('texte normal')).toBe('texte normal');
  });
});

describe('badges, time, fonts, backgrounds', () => {
  it('orders known badges first and drops those without icon at draw time', () => {
    const tries = trierBadges([
      { type: 'subscriber', version: '12' },
      { type: 'glhf-pledge', version: '1' },
      { type: 'broadcaster', version: '1' },
    ]);
    expect(tries.map((b) => b.type)).toEqual(['broadcaster', 'subscriber', 'glhf-pledge']);
    expect(iconeBadge('glhf-pledge')).toBeNull();
    expect(iconeBadge('moderator')).toBe('🗡️');
  });

  it('formats the local time on 24 hours', () => {
    expect(formaterHeure(new Date(2026, 0, 2, 14, 5).getTime())).toBe('14:05');
    expect(formaterHeure(undefined)).toBe('');
  });

  it.each([
    ['Inter', 'system-ui, sans-serif'],
    ['', 'system-ui, sans-serif'],
    ['Papyrus', 'system-ui, sans-serif'],
    ['Exo 2', "'Exo 2'"],
    ['Anton', 'Anton'],
    ["x'; } body { color: red", 'system-ui, sans-serif'],
  ])('familleDePolice(%j)', (police, attendu) => expect(familleDePolice(police)).toBe(attendu));

  it('has the 30 fonts and the 16 presets', () => {
    expect(POLICES_CHAT).toHaveLength(30);
    expect(PRESETS_FOND_CHAT).toHaveLength(16);
    expect(PRESETS_FOND_CHAT[0]).toMatchObject({ id: 'aucun', gradient: null });
    expect(PRESETS_FOND_CHAT[15]).toMatchObject({ id: 'qiv-defaut', gradient: 'linear-gradient(135deg, #67e8f9, #0ea5e9, #0891b2)' });
  });

  it.each([
    ['aucun', '#000000', 80, 'rgba(0, 0, 0, 0.8)'],
    ['inconnu', '#ff8000', 50, 'rgba(255, 128, 0, 0.5)'],
    ['aucun', 'ff8000', 100, 'rgba(0, 0, 0, 1)'],
    ['aucun', '#zz8000', 100, 'rgba(0, 128, 0, 1)'],
    ['cyberpunk', '#000000', 0, 'linear-gradient(135deg, #00f0ff, #ff00ff, #ffffff), rgba(0, 0, 0, 0)'],
  ])('fondChat(%j, %j, %j)', (preset, couleur, opacite, attendu) => expect(fondChat(preset, couleur, opacite)).toBe(attendu));
});
