// Loaded before every test file (vite.config.ts, setupFiles). The page's texts are installed in the text
// lookup, as each document's entry does at start. vi.waitFor gives up after 1 s by default: a
// state a quiet machine reaches in a few milliseconds can take longer while every core is busy. Its
// default becomes a guard against a state that never comes, far above what a loaded machine needs; a call
// that names its own time-out keeps it.
import { vi } from 'vitest';
import { installerTextes } from '../base/recherche-textes';
import { TEXTES } from '../../textes';

installerTextes(TEXTES);

const attendre = vi.waitFor.bind(vi);
vi.waitFor = ((rappel, options) =>
  attendre(rappel, { timeout: 30_000, ...(typeof options === 'number' ? { timeout: options } : options) })) as typeof vi.waitFor;
