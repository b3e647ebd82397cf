import { describe, expect, it } from 'vitest';
import {
  SEUILS,
  ajouterTag,
  congestionArrondie,
  congestionDetaillee,
  courbeDebit,
  dureeCourte,
  dureeHMS,
  filtrerTag,
  formatDepuisTitre,
  masquePistes,
  niveau,
  pistesDepuisMasque,
  taille,
  titreDepuisFormat,
} from './format';

describe('the recording title in OBS file name format', () => {
  it.each([
    ['Session %CCYY-%MM-%DD %hh-%mm-%ss', 'Session'],
    ['  Ma partie  %CCYY-%MM-%DD %hh-%mm-%ss', 'Ma partie'],
    ['%CCYY-%MM-%DD %hh-%mm-%ss', ''],
    ['Session %hh-%mm-%ss', ''],
    ['Session %CCYY', ''],
    ['Session %ss %CCYY', ''],
    ['', ''],
  ])('%j → %j', (format, titre) => {
    expect(titreDepuisFormat(format)).toBe(titre);
  });

  it.each([
    ['Session', 'Session %CCYY-%MM-%DD %hh-%mm-%ss'],
    ['  Session ', 'Session %CCYY-%MM-%DD %hh-%mm-%ss'],
    ['', '%CCYY-%MM-%DD %hh-%mm-%ss'],
    ['   ', '%CCYY-%MM-%DD %hh-%mm-%ss'],
  ])('%j is written %j', (titre, format) => {
    expect(formatDepuisTitre(titre)).toBe(format);
  });
});

describe('durations and sizes', () => {
  it.each([
    [65_000, '00:01:05', '1:05'],
    [59_999, '00:00:59', '0:59'],
    [5_400_000, '01:30:00', '1:30:00'],
    [3_600_000 * 123 + 1000, '123:00:01', '123:00:01'],
    [0, '00:00:00', '0:00'],
    [-1, '00:00:00', '0:00'],
    [Number.NaN, '00:00:00', '0:00'],
  ])('%d ms → %s / %s', (ms, longue, courte) => {
    expect([dureeHMS(ms), dureeCourte(ms)]).toEqual([longue, courte]);
  });

  const unites = { zero: '0 o', unites: ['o', 'Ko', 'Mo', 'Go', 'To'] } as const;
  it.each([
    [0, '0 o'],
    [500, '500.0 o'],
    [1024, '1.0 Ko'],
    [1536, '1.5 Ko'],
    [1024 ** 2 * 2.25, '2.3 Mo'],
    [1024 ** 3 * 4, '4.0 Go'],
    [1024 ** 5, '1024.0 To'],
  ])('%d bytes → %s', (octets, texte) => {
    expect(taille(octets, unites)).toBe(texte);
  });
});

describe('stream health', () => {
  it.each([
    ['cpu', 59.9, 'ok'],
    ['cpu', 60, 'warn'],
    ['cpu', 85, 'crit'],
    ['rendu', 13, 'warn'],
    ['rendu', 20, 'crit'],
    ['frames', 0.09, 'ok'],
    ['frames', 0.1, 'warn'],
    ['frames', 1, 'crit'],
    ['congestion', 0.3, 'warn'],
    ['congestion', 0.7, 'crit'],
  ] as const)('%s %d → %s', (quoi, valeur, attendu) => {
    const [warn, crit] = SEUILS[quoi];
    expect(niveau(valeur, warn, crit)).toBe(attendu);
  });

  it('writes the congestion with one decimal in the streaming card and rounded in the statistics card', () => {
    expect([congestionDetaillee(0.125), congestionArrondie(0.125)]).toEqual(['12.5%', '13%']);
    expect([congestionDetaillee(Math.fround(0.3)), congestionArrondie(0.3)]).toEqual(['30.0%', '30%']);
  });

  it('draws the bitrate curve on a scale of at least 100 kbps, from two samples on', () => {
    expect(courbeDebit([5000])).toBeNull();
    expect(courbeDebit([0, 50, 100])).toEqual({
      ligne: 'M0.0,78.0 L150.0,42.0 L300.0,6.0',
      aire: 'M0,80 L0.0,78.0 L150.0,42.0 L300.0,6.0 L300,80 Z',
    });
    expect(courbeDebit([2000, 4000])?.ligne).toBe('M0.0,42.0 L300.0,6.0');
  });
});

describe('stream tags', () => {
  it.each([
    ['deux mots!', 'deuxmots'],
    ['  Spéedrun\t', 'Spéedrun'],
    ['Привет-мир', 'Приветмир'],
    ['日本語', ''],
    ['#!?', ''],
  ])('%j → %j', (saisie, tag) => {
    expect(filtrerTag(saisie)).toBe(tag);
  });

  it('adds a filtered tag of at most 25 characters, never an empty one, a duplicate or an 11th', () => {
    expect(ajouterTag([], 'deux mots!')).toEqual(['deuxmots']);
    expect(ajouterTag(['deuxmots'], 'deux-mots')).toBeNull();
    expect(ajouterTag([], '!!!')).toBeNull();
    expect(ajouterTag([], 'a'.repeat(30))).toEqual(['a'.repeat(25)]);
    const dix = Array.from({ length: 10 }, (_, i) => `t${i}`);
    expect(ajouterTag(dix, 'onzieme')).toBeNull();
  });
});

describe('recording audio tracks', () => {
  it.each([
    ['1', '1'],
    ['1,2', '3'],
    [' 2 , 6 ', '34'],
    ['1,1', '1'],
  ])('%j is written %j', (pistes, masque) => {
    expect(masquePistes(pistes)).toBe(masque);
    expect(masquePistes(pistesDepuisMasque(masque))).toBe(masque);
  });

  it.each(['', '0', '7', '1;2', 'un'])('refuses %j', (pistes) => {
    expect(masquePistes(pistes)).toBeNull();
  });

  it('shows a value that is no mask of the six tracks as it is', () => {
    expect([pistesDepuisMasque('3'), pistesDepuisMasque('64'), pistesDepuisMasque('x')]).toEqual(['1,2', '64', 'x']);
  });
});
