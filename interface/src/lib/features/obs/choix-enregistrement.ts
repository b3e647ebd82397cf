// The choices of the recording card: each value is one OBS 29 on Linux writes itself in a profile's
// basic.ini (so OBS reads what the card writes), with the key of its label.

export interface Choix {
  valeur: string;
  cle: string;
}

const c = (valeur: string, cle: string): Choix => ({ valeur, cle: `panelEnregistrement.${cle}` });

export const MODES_SORTIE: readonly Choix[] = [c('Simple', 'modeSimple'), c('Advanced', 'modeAvance')];

/** "SimpleOutput" / "RecQuality". */
export const QUALITES: readonly Choix[] = [
  c('Stream', 'optQualiteStream'),
  c('Small', 'optQualiteHaute'),
  c('HQ', 'optQualiteIndiscernable'),
  c('Lossless', 'optQualiteSansPerte'),
];

export const FORMATS: readonly Choix[] = [
  c('mkv', 'optFmtMkv'),
  c('mp4', 'optFmtMp4'),
  c('mov', 'optFmtMov'),
  c('flv', 'optFmtFlv'),
  c('ts', 'optFmtTs'),
];

/** "SimpleOutput" / "RecEncoder": OBS's short names of the simple mode. */
export const ENCODEURS_SIMPLES: readonly Choix[] = [
  c('x264', 'optEncX264'),
  c('x264_lowcpu', 'optEncX264Leger'),
  c('nvenc', 'optEncNvenc'),
  c('nvenc_hevc', 'optEncNvencHevc'),
];

/** "AdvOut" / "RecEncoder": encoder ids; "none" records with the stream's own encoder. */
export const ENCODEURS_AVANCES: readonly Choix[] = [
  c('none', 'optEncStream'),
  c('obs_x264', 'optEncX264'),
  c('ffmpeg_nvenc', 'optEncNvenc'),
  c('ffmpeg_hevc_nvenc', 'optEncNvencHevc'),
  c('ffmpeg_vaapi', 'optEncVaapi'),
];

export const RESOLUTIONS: readonly Choix[] = [
  c('1920x1080', 'optRes1080'),
  c('1280x720', 'optRes720'),
  c('854x480', 'optRes480'),
  c('640x360', 'optRes360'),
];

/** A value OBS holds that the list does not offer stays selectable, shown as it is. */
export function avecValeur(choix: readonly Choix[], valeur: string): readonly (Choix & { brut?: boolean })[] {
  return valeur === '' || choix.some((x) => x.valeur === valeur) ? choix : [...choix, { valeur, cle: '', brut: true }];
}
