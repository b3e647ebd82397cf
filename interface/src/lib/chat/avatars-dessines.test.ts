import { describe, expect, it } from 'vitest';
import { creerAvatarsDessines, type Rasteriseur } from './avatars-dessines';

// A rasteriser whose drawings the test finishes (or fails) by hand.
function rasteriseurManuel() {
  const demandes: { uri: string; finir: (bitmap: string) => void; echouer: () => void }[] = [];
  const rasteriser: Rasteriseur = (uri) =>
    new Promise((finir, echouer) => demandes.push({ uri, finir, echouer: () => echouer(new Error('souillé')) }));
  return { demandes, rasteriser };
}
const tourDeBoucle = () => new Promise((r) => setTimeout(r, 0));

describe('drawn avatars shown as bitmaps', () => {
  it('shows the picture until its one bitmap is ready, then the bitmap; a picture that cannot be drawn stays as it is', async () => {
    const { demandes, rasteriser } = rasteriseurManuel();
    const avatar = creerAvatarsDessines(rasteriser);
    // Rows keep coming while the first drawing runs: one drawing only.
    expect(avatar('svg:a')).toBe('svg:a');
    expect(avatar('svg:a')).toBe('svg:a');
    expect(demandes.map((d) => d.uri)).toEqual(['svg:a']);
    demandes[0]!.finir('png:a');
    await tourDeBoucle();
    expect(avatar('svg:a')).toBe('png:a');

    expect(avatar('svg:b')).toBe('svg:b');
    demandes[1]!.echouer();
    await tourDeBoucle();
    expect(avatar('svg:b')).toBe('svg:b');
    expect(demandes).toHaveLength(2);
  });

  it('keeps the most recently shown pictures within its bound', async () => {
    const { demandes, rasteriser } = rasteriseurManuel();
    const liberees: string[] = [];
    const avatar = creerAvatarsDessines(rasteriser, 2, (adresse) => liberees.push(adresse));
    const dessiner = async (uri: string) => {
      avatar(uri);
      demandes.at(-1)!.finir(`png:${uri}`);
      await tourDeBoucle();
    };
    await dessiner('a');
    await dessiner('b');
    expect(avatar('a')).toBe('png:a'); // "a" shown again: now the most recent
    await dessiner('c'); // "b" leaves, and its bitmap is given back
    expect(liberees).toEqual(['png:b']);
    expect([avatar('a'), avatar('c')]).toEqual(['png:a', 'png:c']);
    expect(avatar('b')).toBe('b');
    expect(demandes.map((d) => d.uri)).toEqual(['a', 'b', 'c', 'b']);
  });
});
