VERSION 5.00
Begin VB.Form frmCadastro
   Caption = "Cadastro de clientes"
End
Attribute VB_Name = "frmCadastro"
Option Explicit
