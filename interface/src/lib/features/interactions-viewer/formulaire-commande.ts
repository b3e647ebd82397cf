// The viewer command editor's form and its conversion to a command's fields.
import type { CommandeViewer, EffetCommande, TypeCommande } from './commandes-viewer';

export interface FormulaireCommande {
  nom: string;
  aliases: string;
  type: TypeCommande;
  texte: string;
  media: string;
  effet: EffetCommande;
  secondes: number | string;
  cooldown: number | string;
  reponse: string;
  actif: boolean;
}

export const formulaireVide = (): FormulaireCommande => ({
  nom: '',
  aliases: '',
  type: 'texte',
  texte: '',
  media: '',
  effet: 'aucun',
  secondes: 5,
  cooldown: 0,
  reponse: '',
  actif: true,
});

export function formulaireDepuisCommande(c: CommandeViewer): FormulaireCommande {
  return {
    nom: c.nom,
    aliases: (c.aliases ?? []).join(', '),
    type: c.typeCommande ?? 'texte',
    texte: c.texte ?? '',
    media: c.media?.nom || c.media?.url || '',
    effet: c.effet ?? 'aucun',
    secondes: Math.round((c.duree || 5000) / 1000),
    cooldown: c.cooldown ?? 0,
    reponse: c.reponseChat ?? '',
    actif: c.actif !== false,
  };
}

/** The fields sent to the store; null when the name is empty. */
export function donneesDepuisFormulaire(f: FormulaireCommande): Partial<CommandeViewer> & { nom: string } | null {
  if (!f.nom.trim()) return null;
  const secondes = Number(f.secondes);
  const cooldown = Number(f.cooldown);
  return {
    nom: f.nom,
    aliases: f.aliases.split(',').map((a) => a.trim()).filter((a) => a !== ''),
    typeCommande: f.type,
    texte: f.texte,
    media: f.media ? { type: 'local', url: f.media, nom: f.media } : null,
    effet: f.effet,
    duree: Math.max(1, Number.isFinite(secondes) && secondes !== 0 ? secondes : 5) * 1000,
    cooldown: Number.isFinite(cooldown) ? cooldown : 0,
    reponseChat: f.reponse,
    actif: f.actif,
  };
}
