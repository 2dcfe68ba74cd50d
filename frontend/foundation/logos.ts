import colour from "../../assets/logos/quorvel-logo-colour.png";
import dark from "../../assets/logos/quorvel-logo-dark.png";
import white from "../../assets/logos/quorvel-logo-white.png";

/** The three logo pictures compiled into the asset table. */
export const logos = { colour, dark, white } as const;
